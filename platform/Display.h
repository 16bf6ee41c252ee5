#pragma once
// What the program needs to know of the display: its colour depth, the
// monitors of the desktop and where the pointer stands. Bound per platform
// (the screen on Windows, test settings natively).
#include <optional>
#include <vector>

#include "platform/Geometry.h"

int DisplayBitsPerPixel();

// Displays of this depth or less get halftone stretching and JPEG pictures
// decoded to a palette.
constexpr int kPaletteDisplayBits = 8;
inline bool PaletteDisplay() { return DisplayBitsPerPixel() <= kPaletteDisplayBits; }

// Every monitor of the desktop as a rectangle in screen coordinates, the
// primary first: its top-left corner is the origin, so the others may lie at
// negative coordinates. Never empty: without an answer from the system, the
// primary display alone.
std::vector<TRect> DisplayMonitors();

// The smallest rectangle that holds every monitor (the virtual screen).
inline TRect VirtualScreen(const std::vector<TRect>& monitors) {
    if (monitors.empty()) return TRect{};
    TRect bounds = monitors.front();
    for (const TRect& m : monitors) {
        if (m.Left < bounds.Left) bounds.Left = m.Left;
        if (m.Top < bounds.Top) bounds.Top = m.Top;
        if (m.Right > bounds.Right) bounds.Right = m.Right;
        if (m.Bottom > bounds.Bottom) bounds.Bottom = m.Bottom;
    }
    return bounds;
}

// The pointer's position in screen coordinates; none when the system cannot
// say (GetCursorPos fails in a session that is not on the input desktop).
std::optional<TPoint> PointerPosition();
