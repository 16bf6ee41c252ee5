#pragma once
// The pictures of the generator besides FloatImage: coverage masks, layers with
// alpha, and the 8-bit pictures that the encoders take.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/imagegen/Raster.h"

namespace imagegen {

// Coverage or opacity in 0..1, row-major, top row first.
struct AlphaMask {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    AlphaMask() = default;
    AlphaMask(int w, int h) : width(w), height(h), values(std::size_t(w) * h, 0.0f) {}
    float& At(int x, int y) { return values[std::size_t(y) * width + x]; }
    float At(int x, int y) const { return values[std::size_t(y) * width + x]; }
};

// A picture with straight (not premultiplied) alpha.
struct RgbaImage {
    FloatImage color;
    AlphaMask alpha;

    RgbaImage(int w, int h) : color(w, h), alpha(w, h) {}
    int Width() const { return color.width; }
    int Height() const { return color.height; }
};

// 8 bits a channel, RGB triples, top row first.
struct Rgb8Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Rgb8Image() = default;
    Rgb8Image(int w, int h) : width(w), height(h), rgb(std::size_t(w) * h * 3, 0) {}
    std::uint8_t* Row(int y) { return rgb.data() + std::size_t(y) * width * 3; }
    const std::uint8_t* Row(int y) const { return rgb.data() + std::size_t(y) * width * 3; }
};

}  // namespace imagegen
