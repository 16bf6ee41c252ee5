#include "forms/controls/Picture.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "forms/controls/Drawing.h"
#include "platform/Halftone.h"
#include "platform/Jpeg.h"
#include "platform/ResourceStream.h"

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic("Icon image is not valid"); }

std::uint32_t Read(const std::uint8_t* data, std::size_t size, std::size_t offset, int bytes) {
    if (offset > size || std::size_t(bytes) > size - offset) Invalid();
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | data[offset + std::size_t(i)];
    return value;
}

struct IconEntry {
    std::size_t Offset;
    std::size_t Size;
    int Width;
};

IconEntry ChooseEntry(const std::uint8_t* data, std::size_t size, int preferredSize) {
    if (Read(data, size, 0, 2) != 0 || Read(data, size, 2, 2) != 1) Invalid();
    const std::uint32_t count = Read(data, size, 4, 2);
    if (count == 0) Invalid();
    IconEntry chosen{};
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * std::size_t(i);
        const int width = int(Read(data, size, entry, 1));
        const IconEntry candidate{Read(data, size, entry + 12, 4), Read(data, size, entry + 8, 4),
                                  width == 0 ? 256 : width};
        if (i == 0 || candidate.Width == preferredSize) chosen = candidate;
        if (candidate.Width == preferredSize) break;
    }
    if (chosen.Offset > size || chosen.Size > size - chosen.Offset) Invalid();
    return chosen;
}

std::size_t Stride(int width, int bits) { return ((std::size_t(width) * bits + 31) / 32) * 4; }

}  // namespace

void DecodeIcon(const std::uint8_t* file, std::size_t fileSize, int preferredSize, TBitmap& target) {
    const IconEntry entry = ChooseEntry(file, fileSize, preferredSize);
    const std::uint8_t* data = file + entry.Offset;
    const std::size_t size = entry.Size;
    const std::uint32_t header = Read(data, size, 0, 4);
    const auto width = std::int32_t(Read(data, size, 4, 4));
    const auto doubledHeight = std::int32_t(Read(data, size, 8, 4));
    const int bits = int(Read(data, size, 14, 2));
    if (header < 40 || width <= 0 || width > 256 || doubledHeight <= 0 || doubledHeight > 512 ||
        (bits != 4 && bits != 8 && bits != 32))
        Invalid();
    const int height = doubledHeight / 2;
    const std::size_t paletteSize = bits == 32 ? 0 : std::size_t(1) << bits;
    const std::size_t palette = header;
    const std::size_t colours = palette + 4 * paletteSize;
    const std::size_t mask = colours + Stride(width, bits) * std::size_t(height);
    Read(data, size, mask + Stride(width, 1) * std::size_t(height) - 1, 1);  // the mask fits

    // A 32-bit image without any alpha takes its opacity from the mask.
    bool anyAlpha = false;
    if (bits == 32)
        for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height) && !anyAlpha; ++i)
            anyAlpha = data[colours + 4 * i + 3] != 0;

    target.Allocate(width, height, pf32bit);
    for (int row = 0; row < height; ++row) {
        const std::size_t stored = std::size_t(height - 1 - row);  // bottom-up
        const std::uint8_t* colourRow = data + colours + Stride(width, bits) * stored;
        const std::uint8_t* maskRow = data + mask + Stride(width, 1) * stored;
        std::uint8_t* out = target.ScanLine(row);
        for (int x = 0; x < width; ++x, out += 4) {
            const bool masked = (maskRow[x / 8] >> (7 - x % 8)) & 1;
            const std::uint8_t* colour = colourRow + 4 * x;
            if (bits != 32) {
                const int index = bits == 8 ? colourRow[x] : (colourRow[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
                colour = data + palette + 4 * std::size_t(index);
            }
            out[0] = colour[0];
            out[1] = colour[1];
            out[2] = colour[2];
            out[3] = anyAlpha ? colour[3] : masked ? 0 : 255;
        }
    }
}

void TPicture::Changed() { FResampled.Allocate(0, 0, pf24bit); }

void TPicture::Assign(const TBitmap& source) {
    FBitmap.Assign(source);
    FHasAlpha = false;
    Changed();
}

void TPicture::LoadJpeg(const std::uint8_t* data, std::size_t size) {
    DecodeJpeg(data, size, FBitmap);
    FHasAlpha = false;
    Changed();
}

void TPicture::LoadIcon(const std::uint8_t* data, std::size_t size, int preferredSize) {
    DecodeIcon(data, size, preferredSize, FBitmap);
    FHasAlpha = true;
    Changed();
}

void TPicture::Draw(TBitmap& surface, int x, int y, int width, int height) const {
    if (FBitmap.Empty() || width <= 0 || height <= 0) return;
    const TBitmap* shown = &FBitmap;
    if (width != FBitmap.Width() || height != FBitmap.Height()) {
        if (FResampled.Width() != width || FResampled.Height() != height) {
            FResampled.Allocate(width, height, FBitmap.PixelFormat());
            HalftoneStretch(FResampled, Rect(0, 0, width, height), FBitmap,
                            FHasAlpha ? THalftoneAlpha::Weigh : THalftoneAlpha::Clear);
        }
        shown = &FResampled;
    }
    if (FHasAlpha)
        AlphaDraw(surface, x, y, *shown);
    else
        surface.Canvas().Draw(x, y, *shown);
}

namespace {

// A module of one resource, so that the BMP reader can take stored bytes.
class TSingleResource : public ResourceModule {
public:
    explicit TSingleResource(const std::vector<std::uint8_t>& data) : FData(data) {}
    bool Find(const std::string&, std::uint16_t, const std::uint8_t*& data, std::size_t& size) const override {
        data = FData.data();
        size = FData.size();
        return true;
    }

private:
    const std::vector<std::uint8_t>& FData;
};

bool StartsWith(const std::vector<std::uint8_t>& data, std::initializer_list<std::uint8_t> signature) {
    return data.size() >= signature.size() && std::equal(signature.begin(), signature.end(), data.begin());
}

}  // namespace

void TPicture::LoadFromData(const std::vector<std::uint8_t>& data) {
    if (StartsWith(data, {0xFF, 0xD8})) {
        LoadJpeg(data.data(), data.size());
    } else if (StartsWith(data, {0, 0, 1, 0})) {
        LoadIcon(data.data(), data.size());
    } else if (StartsWith(data, {'B', 'M'})) {
        const TSingleResource module(data);
        TResourceStream stream(module, "picture");
        FBitmap.LoadFromStream(stream);
        FHasAlpha = false;
        Changed();
    } else {
        throw EInvalidGraphic("Unknown picture file format");
    }
}
