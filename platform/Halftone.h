#pragma once
// Stretching for displays with a palette (GDI's HALFTONE mode): every target
// pixel takes the average colour of the source area it covers, so that thin
// detail blends instead of dropping out.
#include "platform/Geometry.h"

class TBitmap;

// The whole source into rect, clipped to the target; the fourth byte of a
// 32-bit target is 0. An empty or inverted rectangle draws nothing.
void HalftoneStretch(TBitmap& target, const TRect& rect, const TBitmap& source);
