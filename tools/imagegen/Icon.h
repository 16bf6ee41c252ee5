#pragma once
// Icon files: a directory, then per image a device-independent bitmap whose
// header states twice the height, its colour rows and a 1-bit AND mask, both
// bottom-up with rows padded to four bytes.
#include <array>
#include <cstdint>
#include <vector>

#include "tools/imagegen/Bytes.h"
#include "tools/imagegen/Pixels.h"

namespace imagegen {

struct Rgb8 {
    std::uint8_t r, g, b;
};
using Palette16 = std::array<Rgb8, 16>;

// Palette indices, -1 for transparent.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<int> index;

    IndexedImage(int w, int h) : width(w), height(h), index(std::size_t(w) * h, -1) {}
    int& At(int x, int y) { return index[std::size_t(y) * width + x]; }
    int At(int x, int y) const { return index[std::size_t(y) * width + x]; }
};

// 32 bits a pixel (blue, green, red, alpha), one image per entry, in order.
Bytes EncodeIcon32(const std::vector<RgbaImage>& images);

// One image with 16 colours at 4 bits a pixel.
Bytes EncodeIcon4(const IndexedImage& image, const Palette16& palette);

}  // namespace imagegen
