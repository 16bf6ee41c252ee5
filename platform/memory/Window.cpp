#include "platform/memory/Window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/Bitmap.h"

namespace {

// One lock for the table and every window in it: a copy from a worker and
// the window's destruction never overlap.
std::mutex windowsMutex;
std::map<WindowHandle, MemoryWindow*> windows;
WindowHandle nextHandle = 0x10000;

}  // namespace

MemoryWindow::MemoryWindow(const TRect& outerRect) : FOuterRect(outerRect) {
    std::lock_guard<std::mutex> lock(windowsMutex);
    FHandle = nextHandle++;
    windows[FHandle] = this;
}

MemoryWindow::~MemoryWindow() {
    std::lock_guard<std::mutex> lock(windowsMutex);
    windows.erase(FHandle);
}

void MemoryWindow::SetDrawable(bool drawable) {
    std::lock_guard<std::mutex> lock(windowsMutex);
    FDrawable = drawable;
}

void MemoryWindow::SetVisible(bool visible) {
    std::lock_guard<std::mutex> lock(windowsMutex);
    FVisible = visible;
}

void MemoryWindow::SetOuterRect(const TRect& outerRect) {
    std::lock_guard<std::mutex> lock(windowsMutex);
    FOuterRect = outerRect;
}

std::vector<WindowCopy> MemoryWindow::Copies() const {
    std::lock_guard<std::mutex> lock(windowsMutex);
    return FCopies;
}

TRect WindowRect(WindowHandle window) {
    std::lock_guard<std::mutex> lock(windowsMutex);
    const auto found = windows.find(window);
    return found == windows.end() ? TRect{} : found->second->FOuterRect;
}

bool WindowExists(WindowHandle window) {
    std::lock_guard<std::mutex> lock(windowsMutex);
    return windows.count(window) != 0;
}

bool WindowVisible(WindowHandle window) {
    std::lock_guard<std::mutex> lock(windowsMutex);
    const auto found = windows.find(window);
    return found != windows.end() && found->second->FVisible;
}

bool CopyBitmapToWindow(WindowHandle window, int x, int y, int width, int height, const TBitmap& bitmap) {
    std::lock_guard<std::mutex> lock(windowsMutex);
    const auto found = windows.find(window);
    if (found == windows.end() || !found->second->FDrawable) return false;

    WindowCopy copy{x, y, 0, 0, {}, std::this_thread::get_id()};
    if (!bitmap.Empty() && width > 0 && height > 0) {
        copy.Width = std::min(width, bitmap.Width());
        copy.Height = std::min(height, bitmap.Height());
        // Through a 32-bit bitmap, so that the canvas's pixel conversion applies.
        TBitmap arrived;
        arrived.Allocate(copy.Width, copy.Height, pf32bit);
        arrived.Canvas().Draw(0, 0, bitmap);
        const std::size_t rowBytes = std::size_t(copy.Width) * 4;
        copy.Pixels.resize(rowBytes * std::size_t(copy.Height));
        for (int row = 0; row < copy.Height; ++row)
            std::memcpy(copy.Pixels.data() + rowBytes * std::size_t(row), arrived.ScanLine(row), rowBytes);
    }
    found->second->FCopies.push_back(std::move(copy));
    return true;
}
