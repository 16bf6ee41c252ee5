#include <windows.h>

#include <algorithm>

#include "platform/Bitmap.h"
#include "platform/Window.h"
#include "platform/win32/DibStorage.h"

namespace {

HWND ToHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(window));
}

// The client area's drawing context for one copy; each call has its own, so
// the worker thread and the window's thread never share one.
class WindowDC {
public:
    explicit WindowDC(HWND window) : FWindow(window), FHandle(GetDC(window)) {}
    ~WindowDC() {
        if (FHandle) ReleaseDC(FWindow, FHandle);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Handle() const { return FHandle; }

private:
    HWND FWindow;
    HDC FHandle;
};

}  // namespace

TRect WindowRect(WindowHandle window) {
    RECT rect;
    if (!GetWindowRect(ToHwnd(window), &rect)) return {};
    return {rect.left, rect.top, rect.right, rect.bottom};
}

bool CopyBitmapToWindow(WindowHandle window, int x, int y, int width, int height,
                        const TBitmap& bitmap) {
    const HWND hwnd = ToHwnd(window);
    {
        WindowDC dc(hwnd);
        if (!dc.Handle()) return false;
        const int columns = bitmap.Empty() ? 0 : std::clamp(width, 0, bitmap.Width());
        const int rows = bitmap.Empty() ? 0 : std::clamp(height, 0, bitmap.Height());
        if (columns > 0 && rows > 0) {
            // Straight from the pixel memory: the bitmap is never selected
            // into a DC, so no other thread's use of it can collide with ours.
            const BITMAPINFO info = DibInfo(bitmap.Width(), bitmap.Height(), bitmap.PixelFormat());
            // Source y counts from the bottom row of a bottom-up DIB.
            SetDIBitsToDevice(dc.Handle(), x, y, DWORD(columns), DWORD(rows), 0,
                              bitmap.Height() - rows, 0, UINT(bitmap.Height()),
                              bitmap.Storage()->Bits(), &info, DIB_RGB_COLORS);
        }
        GdiFlush();
    }
    // Wine shows off-thread drawing only once the window's thread handles a message.
    if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId())
        PostMessageA(hwnd, WM_NULL, 0, 0);
    return true;
}
