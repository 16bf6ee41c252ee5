#include "platform/win32/Dpi.h"

#include "platform/win32/Win32.h"

namespace {

using SetProcessDpiAwarenessContextFn = BOOL(WINAPI*)(HANDLE context);
using SetProcessDPIAwareFn = BOOL(WINAPI*)();
using SetThreadDpiAwarenessContextFn = HANDLE(WINAPI*)(HANDLE context);

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, which older headers lack.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
// DPI_AWARENESS_CONTEXT_UNAWARE.
const HANDLE kUnaware = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));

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

void LetSystemScaleThreadWindows() {
    if (const auto setContext = User32Export<SetThreadDpiAwarenessContextFn>("SetThreadDpiAwarenessContext"))
        setContext(kUnaware);
}
