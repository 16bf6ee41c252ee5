#pragma once
// The user's desktop wallpaper, bound per platform (platform/win32 for
// Windows, platform/memory for the native build).
#include <string>

// Makes the bitmap file the desktop wallpaper: stored for the user and the
// desktop redrawn at once. Raises when the system does not take it.
void SetDesktopWallpaper(const std::u16string& path);
