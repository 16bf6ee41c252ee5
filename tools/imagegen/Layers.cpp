#include "tools/imagegen/Layers.h"

#include <algorithm>
#include <cmath>

namespace imagegen {
namespace {

// Running-sum box filter along one line of `count` values `stride` apart.
void BoxLine(float* line, int count, int stride, int radius, std::vector<float>& scratch) {
    scratch.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) scratch[std::size_t(i)] = line[std::size_t(i) * stride];
    const float norm = 1.0f / float(2 * radius + 1);
    float sum = 0;
    auto at = [&](int i) { return i < 0 || i >= count ? 0.0f : scratch[std::size_t(i)]; };
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < count; ++i) {
        line[std::size_t(i) * stride] = sum * norm;
        sum += at(i + radius + 1) - at(i - radius);
    }
}

template <typename Paint>
void Blend(FloatImage& target, const AlphaMask& mask, int left, int top, float opacity, Paint paint) {
    const int x0 = std::max(0, -left), y0 = std::max(0, -top);
    const int x1 = std::min(mask.width, target.width - left), y1 = std::min(mask.height, target.height - top);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float a = mask.At(x, y) * opacity;
            if (a <= 0) continue;
            Rgb& dst = target.At(left + x, top + y);
            dst = Mix(dst, paint(x, y), std::min(a, 1.0f));
        }
}

}  // namespace

AlphaMask Padded(const AlphaMask& mask, int margin) {
    AlphaMask out(mask.width + 2 * margin, mask.height + 2 * margin);
    for (int y = 0; y < mask.height; ++y)
        std::copy_n(&mask.values[std::size_t(y) * mask.width], mask.width, &out.At(margin, margin + y));
    return out;
}

AlphaMask Blurred(const AlphaMask& mask, float sigma) {
    AlphaMask out = mask;
    std::vector<float> scratch;
    // Three passes of a box 2r + 1 wide have the variance ((2r + 1)^2 - 1) / 4.
    const int boxRadius = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < out.height; ++y) BoxLine(&out.At(0, y), out.width, 1, boxRadius, scratch);
        for (int x = 0; x < out.width; ++x) BoxLine(&out.At(x, 0), out.height, out.width, boxRadius, scratch);
    }
    return out;
}

void Fill(FloatImage& target, const AlphaMask& mask, int left, int top, Rgb colour, float opacity) {
    Blend(target, mask, left, top, opacity, [&](int, int) { return colour; });
}

void Composite(FloatImage& target, const RgbaImage& layer, int left, int top, float opacity) {
    Blend(target, layer.alpha, left, top, opacity, [&](int x, int y) { return layer.color.At(x, y); });
}

}  // namespace imagegen
