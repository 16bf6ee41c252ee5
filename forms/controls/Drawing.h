#pragma once
// Pixel work of the controls that the canvas has no operation for.
#include "platform/Bitmap.h"

// Each column of rect in the colour from `from` (left) to `to` (right),
// every channel interpolated linearly, rounded towards the left colour.
void HorizontalGradient(TBitmap& surface, const TRect& rect, TColor from, TColor to);

// The selection frame over what the surface holds: a black band of
// `outline` pixels along the edges and white inside, each channel mixed
// half and half with the pixel beneath, (drawn x 50 + beneath x 50) / 100
// rounded down.
void MixSelectionFrame(TBitmap& surface, int outline);

// A frame of `width` pixels along the inside of rect in the canvas's brush.
void FrameRect(TCanvas& canvas, const TRect& rect, int width);

// The radio mark, size x size pixels with its top-left at (x, y): a white
// circle in a black outline, with a dot in markColor when checked. At the
// design's 11 pixels the outline is one pixel and the dot 3 x 3; every size
// is the same circle, drawn at that size rather than stretched.
constexpr int kRadioMarkSize = 11;
void DrawRadioMark(TBitmap& surface, int x, int y, int size, bool checked, TColor markColor);

// A 32-bit source whose fourth byte is its opacity, composed over the
// surface with its top-left at (x, y).
void AlphaDraw(TBitmap& surface, int x, int y, const TBitmap& source);

// One pixel as a colour; the point must lie inside the bitmap.
TColor PixelColor(const TBitmap& bitmap, int x, int y);
void SetPixelColor(TBitmap& bitmap, int x, int y, TColor color);
