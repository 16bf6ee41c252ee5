#pragma once
// Stretching for displays with a palette (GDI's HALFTONE mode): every target
// pixel takes the average colour of the source area it covers, so that thin
// detail blends instead of dropping out.
#include "platform/Geometry.h"

class TBitmap;

// What becomes of the fourth byte of 32-bit pixels: cleared to 0, or taken
// as the opacity, so that each colour is averaged weighed by its opacity
// (a transparent pixel lends no colour to its neighbours) and the opacity
// itself is averaged.
enum class THalftoneAlpha { Clear, Weigh };

// The whole source into rect, clipped to the target. An empty or inverted
// rectangle draws nothing. Weigh wants 32-bit source and target.
void HalftoneStretch(TBitmap& target, const TRect& rect, const TBitmap& source,
                     THalftoneAlpha alpha = THalftoneAlpha::Clear);
