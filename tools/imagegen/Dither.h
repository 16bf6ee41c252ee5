#pragma once
// The one step from float to 8 bits. Triangular noise of +-1 step, hashed from
// the pixel position, breaks up the contour lines that plain rounding leaves in
// smooth gradients; the same position always gets the same noise.
#include <cstdint>

#include "tools/imagegen/Pixels.h"

namespace imagegen {

// value: display value 0..1 (out of range is clamped); channel picks the noise.
std::uint8_t Quantize(float value, int x, int y, int channel);

Rgb8Image Dither(const FloatImage& picture);

}  // namespace imagegen
