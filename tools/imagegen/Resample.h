#pragma once
// Downscaling with an area filter: every output pixel is the average of the
// source area it covers (partial pixels weighted by their overlap), taken in
// linear light so that fine bright detail keeps its brightness.
#include "tools/imagegen/Pixels.h"

namespace imagegen {

FloatImage ToFloat(const Rgb8Image& picture);

// Target no larger than the source in either direction.
FloatImage ResizeArea(const FloatImage& source, int width, int height);

}  // namespace imagegen
