#include "tools/imagegen/Dither.h"

#include <algorithm>
#include <cmath>

#include "tools/imagegen/Noise.h"

namespace imagegen {

std::uint8_t Quantize(float value, int x, int y, int channel) {
    const auto seed = 0x5EED0000U + std::uint32_t(channel) * 2U;
    const float triangular = noise::Random01(x, y, seed) + noise::Random01(x, y, seed + 1U) - 1.0f;
    const float level = std::round(value * 255.0f + triangular);
    return std::uint8_t(std::clamp(level, 0.0f, 255.0f));
}

Rgb8Image Dither(const FloatImage& picture) {
    Rgb8Image out(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = out.Row(y);
        for (int x = 0; x < picture.width; ++x) {
            const Rgb& c = picture.At(x, y);
            row[3 * x + 0] = Quantize(c.r, x, y, 0);
            row[3 * x + 1] = Quantize(c.g, x, y, 1);
            row[3 * x + 2] = Quantize(c.b, x, y, 2);
        }
    }
    return out;
}

}  // namespace imagegen
