#include "tools/imagegen/Icon.h"

#include <cmath>
#include <stdexcept>

#include "tools/imagegen/Dither.h"

namespace imagegen {
namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40;

struct IconEntry {
    int width;
    int height;
    int colorCount;  // 0 for more than 256
    int bitCount;
    Bytes dib;
};

std::uint32_t RowBytes(int width, int bitCount) { return (std::uint32_t(width) * bitCount + 31) / 32 * 4; }

void InfoHeader(ByteWriter& w, int width, int height, int bitCount) {
    w.Le32(kInfoHeaderSize);
    w.Le32(std::uint32_t(width));
    w.Le32(std::uint32_t(height) * 2);  // colour rows and mask rows
    w.Le16(1);
    w.Le16(unsigned(bitCount));
    w.Le32(0);
    w.Le32((RowBytes(width, bitCount) + RowBytes(width, 1)) * std::uint32_t(height));
    w.Zeros(16);  // resolution and colour counts: unused in icons
}

// A set bit lets the screen show through where the colour rows carry nothing.
template <typename IsTransparent>
void AndMask(ByteWriter& w, int width, int height, IsTransparent isTransparent) {
    const std::uint32_t rowBytes = RowBytes(width, 1);
    for (int y = height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(rowBytes, 0);
        for (int x = 0; x < width; ++x)
            if (isTransparent(x, y)) row[std::size_t(x) / 8] |= std::uint8_t(0x80U >> (x % 8));
        for (std::uint8_t b : row) w.U8(b);
    }
}

Bytes IconFile(const std::vector<IconEntry>& entries) {
    ByteWriter w;
    w.Le16(0);
    w.Le16(1);  // icon, not cursor
    w.Le16(unsigned(entries.size()));
    std::size_t offset = kDirectorySize + kEntrySize * entries.size();
    for (const IconEntry& e : entries) {
        if (e.width > 256 || e.height > 256) throw std::invalid_argument("icon image too large");
        w.U8(unsigned(e.width % 256));  // 0 stands for 256
        w.U8(unsigned(e.height % 256));
        w.U8(unsigned(e.colorCount));
        w.U8(0);
        w.Le16(1);
        w.Le16(unsigned(e.bitCount));
        w.Le32(std::uint32_t(e.dib.size()));
        w.Le32(std::uint32_t(offset));
        offset += e.dib.size();
    }
    for (const IconEntry& e : entries) w.Append(e.dib);
    return w.Take();
}

bool IsClear(const RgbaImage& image, int x, int y) { return image.alpha.At(x, y) < 0.5f; }

Bytes Dib32(const RgbaImage& image) {
    const int width = image.Width(), height = image.Height();
    ByteWriter w;
    InfoHeader(w, width, height, 32);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const float a = image.alpha.At(x, y);
            if (a <= 0.0f) {
                w.Zeros(4);
                continue;
            }
            const Rgb& c = image.color.At(x, y);
            w.U8(Quantize(c.b, x, y, 2));
            w.U8(Quantize(c.g, x, y, 1));
            w.U8(Quantize(c.r, x, y, 0));
            w.U8(unsigned(std::lround(std::fmin(a, 1.0f) * 255.0f)));
        }
    AndMask(w, width, height, [&](int x, int y) { return IsClear(image, x, y); });
    return w.Take();
}

Bytes Dib4(const IndexedImage& image, const Palette16& palette) {
    ByteWriter w;
    InfoHeader(w, image.width, image.height, 4);
    for (const Rgb8& c : palette) {
        w.U8(c.b);
        w.U8(c.g);
        w.U8(c.r);
        w.U8(0);
    }
    const std::uint32_t rowBytes = RowBytes(image.width, 4);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            const int index = image.At(x, y) < 0 ? 0 : image.At(x, y);
            row[std::size_t(x) / 2] |= std::uint8_t(x % 2 == 0 ? index << 4 : index);
        }
        for (std::uint8_t b : row) w.U8(b);
    }
    AndMask(w, image.width, image.height, [&](int x, int y) { return image.At(x, y) < 0; });
    return w.Take();
}

}  // namespace

Bytes EncodeIcon32(const std::vector<RgbaImage>& images) {
    std::vector<IconEntry> entries;
    for (const RgbaImage& image : images) entries.push_back({image.Width(), image.Height(), 0, 32, Dib32(image)});
    return IconFile(entries);
}

Bytes EncodeIcon4(const IndexedImage& image, const Palette16& palette) {
    return IconFile({{image.width, image.height, 16, 4, Dib4(image, palette)}});
}

}  // namespace imagegen
