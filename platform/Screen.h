#pragma once
// The primary display and the pointer's display count. Bound per platform
// (the system on Windows, settings of platform/memory natively).
#include "platform/Geometry.h"

struct TScreen {
    // Size of the primary display in pixels (in the process's DPI awareness).
    static int Width();
    static int Height();
};

// Lowers (false) or raises (true) the pointer's display count, which hides
// the pointer below 0; gives the new count.
int ShowCursor(bool show);
