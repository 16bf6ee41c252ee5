#include "platform/win32/Dpi.h"

#include "platform/win32/Handles.h"
#include "platform/win32/Win32.h"

namespace {

using SetProcessDpiAwarenessContextFn = BOOL(WINAPI*)(HANDLE context);
using SetProcessDPIAwareFn = BOOL(WINAPI*)();
using GetDpiForWindowFn = UINT(WINAPI*)(HWND window);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi);

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, which older headers lack.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));

template <class Function>
Function User32Export(const char* name) {
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

}  // namespace

void MakeProcessDpiAware() {
    if (const auto setContext = User32Export<SetProcessDpiAwarenessContextFn>("SetProcessDpiAwarenessContext"))
        if (setContext(kPerMonitorAwareV2)) return;
    if (const auto setAware = User32Export<SetProcessDPIAwareFn>("SetProcessDPIAware")) setAware();
}

int WindowPixelsPerInch(HWND window) {
    static const auto getDpi = User32Export<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpi)
        if (const UINT dpi = getDpi(window)) return int(dpi);
    const win32::WindowDC dc(window);
    const int dpi = dc ? GetDeviceCaps(dc.Handle(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
    static const auto adjustForDpi = User32Export<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    if (!adjustForDpi || !adjustForDpi(&rect, style, FALSE, exStyle, UINT(dpi)))
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}
