#pragma once
// The dialog's thumbnails: a photograph scaled to 105 pixels wide, centred
// vertically on black in 105 x 85, stored as a 24-bit bottom-up BMP file.
#include "tools/imagegen/Bytes.h"
#include "tools/imagegen/Pixels.h"

namespace imagegen {

constexpr int kThumbnailWidth = 105;
constexpr int kThumbnailHeight = 85;

Rgb8Image MakeThumbnail(const Rgb8Image& photograph);

// BITMAPFILEHEADER + BITMAPINFOHEADER, 2834 pixels per metre, rows padded to
// four bytes, and two zero bytes after the rows that the image size counts.
Bytes EncodeBmp(const Rgb8Image& picture);

}  // namespace imagegen
