#include "tools/imagegen/Thumbnail.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/imagegen/Dither.h"
#include "tools/imagegen/Resample.h"

namespace imagegen {
namespace {

constexpr std::uint32_t kHeadersSize = 14 + 40;
constexpr std::uint32_t kTailSize = 2;
constexpr std::uint32_t kPixelsPerMetre = 2834;  // 72 dots per inch

// The picture between black bands, the top one (height - picture) / 2 rows.
Rgb8Image CentreVerticallyOnBlack(const Rgb8Image& picture, int height) {
    Rgb8Image canvas(picture.width, height);
    const int top = (height - picture.height) / 2;
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.Row(y), std::size_t(picture.width) * 3, canvas.Row(top + y));
    return canvas;
}

}  // namespace

Rgb8Image MakeThumbnail(const Rgb8Image& photograph) {
    const int height = int(std::lround(double(photograph.height) * kThumbnailWidth / photograph.width));
    if (height > kThumbnailHeight) throw std::invalid_argument("photograph too tall for a thumbnail");
    const Rgb8Image scaled = Dither(ResizeArea(ToFloat(photograph), kThumbnailWidth, height));
    return CentreVerticallyOnBlack(scaled, kThumbnailHeight);
}

Bytes EncodeBmp(const Rgb8Image& picture) {
    const std::uint32_t rowBytes = (std::uint32_t(picture.width) * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = rowBytes * std::uint32_t(picture.height) + kTailSize;
    ByteWriter w;
    w.Text("BM");
    w.Le32(kHeadersSize + imageSize);
    w.Le32(0);  // two reserved words
    w.Le32(kHeadersSize);
    w.Le32(40);
    w.Le32(std::uint32_t(picture.width));
    w.Le32(std::uint32_t(picture.height));  // positive: bottom row first
    w.Le16(1);
    w.Le16(24);
    w.Le32(0);  // uncompressed
    w.Le32(imageSize);
    w.Le32(kPixelsPerMetre);
    w.Le32(kPixelsPerMetre);
    w.Le32(0);
    w.Le32(0);
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.width; ++x) {
            w.U8(row[3 * x + 2]);
            w.U8(row[3 * x + 1]);
            w.U8(row[3 * x + 0]);
        }
        w.Zeros(rowBytes - std::uint32_t(picture.width) * 3);
    }
    w.Zeros(kTailSize);
    return w.Take();
}

}  // namespace imagegen
