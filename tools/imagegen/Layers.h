#pragma once
// Putting masks and layers onto a picture: "over" compositing in display
// values, and soft shadows and glows from blurred coverage.
#include "tools/imagegen/Pixels.h"

namespace imagegen {

// The mask with `margin` empty pixels added on every side, room for a blur.
AlphaMask Padded(const AlphaMask& mask, int margin);

// Three box passes in each direction: close to a Gaussian of that sigma (pixels).
AlphaMask Blurred(const AlphaMask& mask, float sigma);

// Paints `colour` through the mask placed with its top-left at (left, top).
void Fill(FloatImage& target, const AlphaMask& mask, int left, int top, Rgb colour, float opacity = 1.0f);

void Composite(FloatImage& target, const RgbaImage& layer, int left, int top, float opacity = 1.0f);

}  // namespace imagegen
