#include "platform/memory/DesktopWallpaper.h"

#include <mutex>

#include "platform/DesktopWallpaper.h"
#include "platform/Utf8.h"

namespace {

std::mutex gMutex;
std::string gWallpaper;

}  // namespace

void SetDesktopWallpaper(const std::u16string& path) {
    std::lock_guard<std::mutex> lock(gMutex);
    gWallpaper = Utf16ToUtf8(path);
}

namespace memory_desktop {

std::string Wallpaper() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gWallpaper;
}

void ClearWallpaper() {
    std::lock_guard<std::mutex> lock(gMutex);
    gWallpaper.clear();
}

}  // namespace memory_desktop
