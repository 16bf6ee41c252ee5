#pragma once
// In-memory windows of the native build: a window is a rectangle under a
// handle, and every copy of a bitmap into it is recorded with the pixels that
// arrived, from whichever thread it came.
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/Window.h"

struct WindowCopy {
    int X;
    int Y;
    int Width;  // the part that the bitmap held (both 0 when nothing arrived)
    int Height;
    // 4 bytes a pixel (blue, green, red, fourth byte as the bitmap had it, 0
    // from a 24-bit one), top row first.
    std::vector<std::uint8_t> Pixels;
    std::thread::id Thread;

    const std::uint8_t* Pixel(int x, int y) const {
        return Pixels.data() + (std::size_t(y) * std::size_t(Width) + std::size_t(x)) * 4;
    }
};

// Registered under a fresh handle for its lifetime.
class MemoryWindow {
public:
    explicit MemoryWindow(const TRect& outerRect);
    ~MemoryWindow();
    MemoryWindow(const MemoryWindow&) = delete;
    MemoryWindow& operator=(const MemoryWindow&) = delete;

    WindowHandle Handle() const { return FHandle; }
    // false: the window gives no drawing context, as when GetDC fails.
    void SetDrawable(bool drawable);
    // A new window is shown.
    void SetVisible(bool visible);
    // Moved or sized, as SetWindowPos does.
    void SetOuterRect(const TRect& outerRect);
    std::vector<WindowCopy> Copies() const;

private:
    friend bool CopyBitmapToWindow(WindowHandle, int, int, int, int, const TBitmap&);
    friend TRect WindowRect(WindowHandle);
    friend bool WindowVisible(WindowHandle);

    WindowHandle FHandle;
    TRect FOuterRect;
    bool FDrawable = true;
    bool FVisible = true;
    std::vector<WindowCopy> FCopies;
};
