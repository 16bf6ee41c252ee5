#pragma once
// What the drawing surface needs to know of the display: its colour depth.
// Bound per platform (the screen on Windows, a test setting natively).
int DisplayBitsPerPixel();

// Displays of this depth or less get halftone stretching and JPEG pictures
// decoded to a palette.
constexpr int kPaletteDisplayBits = 8;
inline bool PaletteDisplay() { return DisplayBitsPerPixel() <= kPaletteDisplayBits; }
