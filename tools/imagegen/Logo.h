#pragma once
// The Zentrova mark: a rounded tile in a teal-to-indigo gradient carrying a
// white "Z", with a four-pointed gold spark at its upper right.
#include "tools/imagegen/Pixels.h"

namespace imagegen {

// The mark filling a square of `size` pixels, on transparency.
RgbaImage RenderLogoMark(int size);

}  // namespace imagegen
