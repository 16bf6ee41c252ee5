#pragma once
// The native build's desktop: it remembers the wallpaper it was given.
#include <string>

namespace memory_desktop {

// The path of the last SetDesktopWallpaper in UTF-8, empty before the first.
std::string Wallpaper();
void ClearWallpaper();

}  // namespace memory_desktop
