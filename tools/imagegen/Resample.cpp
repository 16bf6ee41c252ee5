#include "tools/imagegen/Resample.h"

#include <algorithm>
#include <stdexcept>

#include "tools/imagegen/Color.h"

namespace imagegen {
namespace {

struct Tap {
    int index;
    float weight;
};

// For each target position, the source positions it covers and their shares.
std::vector<std::vector<Tap>> AreaTaps(int sourceSize, int targetSize) {
    std::vector<std::vector<Tap>> taps(targetSize);
    const double scale = double(sourceSize) / targetSize;
    for (int t = 0; t < targetSize; ++t) {
        const double begin = t * scale, end = (t + 1) * scale;
        for (int s = int(begin); s < sourceSize && s < end; ++s) {
            const double overlap = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            if (overlap > 0) taps[t].push_back({s, float(overlap / scale)});
        }
    }
    return taps;
}

}  // namespace

FloatImage ToFloat(const Rgb8Image& picture) {
    FloatImage out(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.width; ++x)
            out.At(x, y) = {row[3 * x] / 255.0f, row[3 * x + 1] / 255.0f, row[3 * x + 2] / 255.0f};
    }
    return out;
}

FloatImage ResizeArea(const FloatImage& source, int width, int height) {
    if (width > source.width || height > source.height || width <= 0 || height <= 0)
        throw std::invalid_argument("ResizeArea only shrinks");
    FloatImage linear(source.width, source.height);
    std::transform(source.pixels.begin(), source.pixels.end(), linear.pixels.begin(),
                   [](Rgb c) { return SrgbToLinear(c); });

    const auto columns = AreaTaps(source.width, width);
    FloatImage narrow(width, source.height);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb sum;
            for (const Tap& tap : columns[x]) sum = sum + linear.At(tap.index, y) * tap.weight;
            narrow.At(x, y) = sum;
        }

    const auto rows = AreaTaps(source.height, height);
    FloatImage out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb sum;
            for (const Tap& tap : rows[y]) sum = sum + narrow.At(x, tap.index) * tap.weight;
            out.At(x, y) = LinearToSrgb(sum);
        }
    return out;
}

}  // namespace imagegen
