#pragma once
// The maker's own artwork: the composite picture that closes the slideshow and
// the banner of the configuration dialog. Both are lit silk ribbons over a deep
// gradient, carrying the Zentrova mark and lettering.
#include "tools/imagegen/Raster.h"

namespace imagegen {

FloatImage RenderCompositeArtwork(int width, int height);  // img11, mark in the upper-left corner
FloatImage RenderBanner(int width, int height);            // the dialog's top picture

}  // namespace imagegen
