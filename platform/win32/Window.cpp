#include "platform/win32/Window.h"

#include <algorithm>

#include "platform/Bitmap.h"
#include "platform/win32/Bitmap.h"
#include "platform/win32/Handles.h"

namespace {

HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(window)); }

}  // namespace

TRect WindowRect(WindowHandle window) {
    RECT rect;
    if (!GetWindowRect(ToHwnd(window), &rect)) return {};
    return {rect.left, rect.top, rect.right, rect.bottom};
}

bool WindowExists(WindowHandle window) { return IsWindow(ToHwnd(window)) != FALSE; }

HWND ExistingWindow(WindowHandle window) { return WindowExists(window) ? ToHwnd(window) : nullptr; }

bool WindowVisible(WindowHandle window) { return IsWindowVisible(ToHwnd(window)) != FALSE; }

bool CopyBitmapToWindow(WindowHandle window, int x, int y, int width, int height, const TBitmap& bitmap) {
    const HWND hwnd = ToHwnd(window);
    {
        // A drawing context of its own for each copy, so that the worker
        // thread and the window's thread never share one.
        const win32::WindowDC dc(hwnd);
        if (!dc) return false;
        const int columns = bitmap.Empty() ? 0 : std::clamp(width, 0, bitmap.Width());
        const int rows = bitmap.Empty() ? 0 : std::clamp(height, 0, bitmap.Height());
        if (columns > 0 && rows > 0) {
            // Straight from the pixel memory: the bitmap is never selected
            // into a DC, so no other thread's use of it can collide with ours.
            const BITMAPINFO info = DibInfo(bitmap.Width(), bitmap.Height(), bitmap.PixelFormat());
            // Source y counts from the bottom row of a bottom-up DIB.
            const int copied =
                SetDIBitsToDevice(dc.Handle(), x, y, DWORD(columns), DWORD(rows), 0, bitmap.Height() - rows, 0,
                                  UINT(bitmap.Height()), bitmap.Storage()->Bits(), &info, DIB_RGB_COLORS);
            if (copied <= 0) return false;
        }
        GdiFlush();
    }
    // Wine shows off-thread drawing only once the window's thread handles a message.
    if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) PostMessageA(hwnd, WM_NULL, 0, 0);
    return true;
}
