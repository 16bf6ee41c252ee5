#include "platform/Display.h"
#include "platform/win32/Handles.h"

namespace {

TRect FromRECT(const RECT& r) { return Rect(r.left, r.top, r.right, r.bottom); }

// Stdcall, as the system calls it: adds each monitor, the primary first. No
// error may unwind through the system's frames: one that stops the list
// (out of memory) ends the enumeration as a failure.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    auto& monitors = *reinterpret_cast<std::vector<TRect>*>(list);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info)) return TRUE;
    const TRect rect = FromRECT(info.rcMonitor);
    try {
        if (info.dwFlags & MONITORINFOF_PRIMARY)
            monitors.insert(monitors.begin(), rect);
        else
            monitors.push_back(rect);
    } catch (...) {
        monitors.clear();
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int DisplayBitsPerPixel() {
    const win32::WindowDC screen(nullptr);
    if (!screen) return 32;
    return GetDeviceCaps(screen.Handle(), BITSPIXEL) * GetDeviceCaps(screen.Handle(), PLANES);
}

std::vector<TRect> DisplayMonitors() {
    std::vector<TRect> monitors;
    if (!EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors)) || monitors.empty())
        return {Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))};
    return monitors;
}

std::optional<TPoint> PointerPosition() {
    POINT position;
    if (!GetCursorPos(&position)) return std::nullopt;
    return TPoint{position.x, position.y};
}
