#pragma once
// A real window for the tests of drawing into windows, read back in-process.
#include "platform/Bitmap.h"
#include "platform/Window.h"
#include "platform/win32/Bitmap.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32.h"

constexpr TColor kClassBackground = RgbColor(0, 0, 0);

// A visible window without a frame, its client area black: top-level, or a
// child of `parent` as the preview area in a host's dialog. It is never
// activated: under Wine without a window manager, destroying an active window
// waits two seconds for a focus change.
class TestWindow {
public:
    TestWindow(int left, int top, int width, int height, HWND parent = nullptr) {
        static const ATOM windowClass = [] {
            WNDCLASSA description{};
            description.lpfnWndProc = DefWindowProcA;
            description.hInstance = GetModuleHandleA(nullptr);
            description.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
            description.lpszClassName = "VdSurfaceTestWindow";
            return RegisterClassA(&description);
        }();
        FHandle = CreateWindowExA(parent ? 0 : WS_EX_TOPMOST, MAKEINTATOM(windowClass), "surface",
                                  parent ? WS_CHILD : WS_POPUP, left, top, width, height, parent, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ShowWindow(FHandle, SW_SHOWNOACTIVATE);
        UpdateWindow(FHandle);
        Pump();
    }
    ~TestWindow() {
        if (FHandle) DestroyWindow(FHandle);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Hwnd() const { return FHandle; }
    WindowHandle Handle() const { return WindowHandle(reinterpret_cast<INT_PTR>(FHandle)); }

    static void Pump() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }

    // What the client area shows, read back into a 32-bit bitmap.
    void ReadBack(TBitmap& shown, int width, int height) const {
        shown.SetPixelFormat(pf32bit);
        shown.SetSize(width, height);
        const win32::WindowDC window(FHandle);
        const win32::MemoryDC memory(window.Handle());
        const win32::Selection selected(memory.Handle(), DibHandle(shown));
        BitBlt(memory.Handle(), 0, 0, width, height, window.Handle(), 0, 0, SRCCOPY);
        GdiFlush();
    }

private:
    HWND FHandle = nullptr;
};
