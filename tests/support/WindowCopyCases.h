#pragma once
// Copies of a coordinate bitmap into a window and the part of it that must
// arrive, as the Win32 binding must put it into a real window's client area.
#include "platform/Bitmap.h"

namespace surface_test {

struct WindowCopyCase {
    const char* what;
    int bitmapWidth, bitmapHeight;
    TPixelFormat format;
    int x, y, width, height;        // asked
    int copiedWidth, copiedHeight;  // arrived, at (x, y)
};

// Every case fits a window of 16 x 16.
inline constexpr WindowCopyCase kWindowCopyCases[] = {
    {"the whole frame", 5, 4, pf32bit, 0, 0, 5, 4, 5, 4},
    {"more than the bitmap holds", 3, 2, pf24bit, 2, 1, 8, 8, 3, 2},
    {"a part from the top-left", 5, 4, pf32bit, 0, 0, 2, 3, 2, 3},
    {"a part at an offset, 24 bits", 6, 5, pf24bit, 7, 9, 4, 2, 4, 2},
    {"nothing asked", 5, 4, pf32bit, 1, 1, 0, 0, 0, 0},
    {"a negative width", 5, 4, pf32bit, 1, 1, -3, 2, 0, 0},
};

}  // namespace surface_test
