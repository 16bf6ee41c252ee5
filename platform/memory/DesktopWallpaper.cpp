#include "platform/memory/DesktopWallpaper.h"

#include <mutex>

#include "platform/DesktopWallpaper.h"

namespace {

std::mutex gMutex;
std::string gWallpaper;

}  // namespace

void SetDesktopWallpaper(const std::string& path) {
    std::lock_guard<std::mutex> lock(gMutex);
    gWallpaper = path;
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
