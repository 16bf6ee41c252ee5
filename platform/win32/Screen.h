#pragma once
// The primary display and the pointer, as the windows see them.
#include "platform/win32/Win32.h"

struct TScreen {
    // Size of the primary display in pixels (in the process's DPI awareness).
    static int Width() { return GetSystemMetrics(SM_CXSCREEN); }
    static int Height() { return GetSystemMetrics(SM_CYSCREEN); }
};

struct TMouse {
    // The pointer's position in screen coordinates; (0, 0) when the system gives none.
    static POINT CursorPos() {
        POINT position{0, 0};
        GetCursorPos(&position);
        return position;
    }
};
