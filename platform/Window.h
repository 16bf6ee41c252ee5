#pragma once
// What the rendering needs of a window: where it is, and a way to put a
// bitmap's pixels into its client area. Safe to call from any thread.
#include <cstdint>

#include "platform/Geometry.h"

class TBitmap;

// A window handle as the command line and the saver object carry it (an HWND
// on Windows, a key of the in-memory windows natively).
using WindowHandle = std::int32_t;

// The window's outer rectangle in screen coordinates (GetWindowRect); all
// zero when the handle names no window.
TRect WindowRect(WindowHandle window);

// Whether the handle names an existing window (IsWindow).
bool WindowExists(WindowHandle window);
// Whether the window exists and it and all its parents are shown
// (IsWindowVisible); false for a handle that names no window.
bool WindowVisible(WindowHandle window);

// Copies width x height pixels from the bitmap's top-left corner 1:1 to
// (x, y) of the window's client area (BitBlt with SRCCOPY semantics), taking
// only what the bitmap holds. False, and nothing drawn, when the window gives
// no drawing context (GetDC returns 0).
bool CopyBitmapToWindow(WindowHandle window, int x, int y, int width, int height, const TBitmap& bitmap);
