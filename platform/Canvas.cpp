#include "platform/Canvas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Bitmap.h"

namespace {

// A half-open range [From, To) of rows or columns; empty when To <= From.
struct Span {
    std::int64_t From;
    std::int64_t To;
    bool Empty() const { return To <= From; }
};

Span Clip(std::int64_t from, std::int64_t to, int limit) {
    return {std::max<std::int64_t>(from, 0), std::min<std::int64_t>(to, limit)};
}

// Pixels of 3 or 4 bytes (blue, green, red[, no colour]). The fourth byte is
// copied between 32-bit pixels and 0 where a 24-bit pixel gains it; a 32-bit
// target takes one 4-byte store (half the time of four byte stores).
template <int SourceBytes, int TargetBytes>
inline void MovePixel(const std::uint8_t* source, std::uint8_t* target) {
    if constexpr (SourceBytes == 4 && TargetBytes == 4) {
        std::memcpy(target, source, 4);
    } else if constexpr (TargetBytes == 4) {
        const std::uint32_t pixel = std::uint32_t(source[0]) | std::uint32_t(source[1]) << 8 |
                                    std::uint32_t(source[2]) << 16;
        std::memcpy(target, &pixel, 4);
    } else {
        target[0] = source[0];
        target[1] = source[1];
        target[2] = source[2];
    }
}

// One target row from source pixels at the given byte offsets.
template <int SourceBytes, int TargetBytes>
void GatherRow(const std::uint8_t* source, const std::size_t* offsets, std::uint8_t* target,
               std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, target += TargetBytes)
        MovePixel<SourceBytes, TargetBytes>(source + offsets[i], target);
}

using GatherFunction = void (*)(const std::uint8_t*, const std::size_t*, std::uint8_t*, std::size_t);

GatherFunction GatherFor(TPixelFormat source, TPixelFormat target) {
    if (source == pf32bit) return target == pf32bit ? GatherRow<4, 4> : GatherRow<4, 3>;
    return target == pf32bit ? GatherRow<3, 4> : GatherRow<3, 3>;
}

// Fills the target's columns x rows (spans already clipped to it) from the
// source pixel that sourceColumn and sourceRow choose for each. A target row
// whose source row equals the previous one is a copy of that previous row.
template <typename ColumnMap, typename RowMap>
void MapPixels(TBitmap& target, const TBitmap& source, Span columns, Span rows,
               ColumnMap sourceColumn, RowMap sourceRow) {
    if (columns.Empty() || rows.Empty()) return;
    const int sourceBytes = BytesPerPixel(source.PixelFormat());
    const int targetBytes = BytesPerPixel(target.PixelFormat());
    const std::size_t count = std::size_t(columns.To - columns.From);
    std::vector<std::size_t> offsets(count);
    for (std::size_t i = 0; i < count; ++i)
        offsets[i] = std::size_t(sourceColumn(columns.From + std::int64_t(i))) * sourceBytes;

    const GatherFunction gather = GatherFor(source.PixelFormat(), target.PixelFormat());
    const std::size_t rowBytes = count * targetBytes;
    const std::uint8_t* previous = nullptr;
    std::int64_t previousSource = -1;
    for (std::int64_t y = rows.From; y < rows.To; ++y) {
        std::uint8_t* out = target.ScanLine(int(y)) + columns.From * targetBytes;
        const std::int64_t from = sourceRow(y);
        if (from == previousSource)
            std::memcpy(out, previous, rowBytes);
        else
            gather(source.ScanLine(int(from)), offsets.data(), out, count);
        previous = out;
        previousSource = from;
    }
}

template <int Bytes>
void FillRow(std::uint8_t* row, const std::uint8_t (&pixel)[4], std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, row += Bytes) std::memcpy(row, pixel, Bytes);
}

}  // namespace

void TCanvas::FillRect(const TRect& rect) {
    if (Brush.Style() == bsClear || FOwner.Empty()) return;
    const Span columns = Clip(rect.Left, rect.Right, FOwner.Width());
    const Span rows = Clip(rect.Top, rect.Bottom, FOwner.Height());
    if (columns.Empty() || rows.Empty()) return;
    const TColor c = Brush.Color();
    const std::uint8_t pixel[4] = {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), 0};
    const int bytes = BytesPerPixel(FOwner.PixelFormat());
    const std::size_t count = std::size_t(columns.To - columns.From);
    for (std::int64_t y = rows.From; y < rows.To; ++y) {
        std::uint8_t* row = FOwner.ScanLine(int(y)) + columns.From * bytes;
        if (bytes == 4) FillRow<4>(row, pixel, count);
        else FillRow<3>(row, pixel, count);
    }
}

void TCanvas::Draw(int x, int y, const TBitmap& source) {
    // Drawn onto itself, a bitmap is read as it was before the call.
    if (&source == &FOwner) {
        TBitmap copy;
        copy.Assign(source);
        Draw(x, y, copy);
        return;
    }
    if (source.Empty() || FOwner.Empty()) return;
    MapPixels(FOwner, source,
              Clip(std::int64_t(x), std::int64_t(x) + source.Width(), FOwner.Width()),
              Clip(std::int64_t(y), std::int64_t(y) + source.Height(), FOwner.Height()),
              [x](std::int64_t column) { return column - x; },
              [y](std::int64_t row) { return row - y; });
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& source) {
    if (&source == &FOwner) {
        TBitmap copy;
        copy.Assign(source);
        StretchDraw(rect, copy);
        return;
    }
    const std::int64_t width = std::int64_t(rect.Right) - rect.Left;
    const std::int64_t height = std::int64_t(rect.Bottom) - rect.Top;
    if (source.Empty() || FOwner.Empty() || width <= 0 || height <= 0) return;
    // Target index k (from the rectangle's edge) samples the source at the
    // centre of its cell: floor((k + 1/2) * sourceSize / targetSize).
    const auto nearest = [](std::int64_t k, std::int64_t sourceSize, std::int64_t targetSize) {
        return (2 * k + 1) * sourceSize / (2 * targetSize);
    };
    const std::int64_t sourceWidth = source.Width();
    const std::int64_t sourceHeight = source.Height();
    const std::int64_t left = rect.Left;
    const std::int64_t top = rect.Top;
    MapPixels(FOwner, source, Clip(rect.Left, rect.Right, FOwner.Width()),
              Clip(rect.Top, rect.Bottom, FOwner.Height()),
              [&](std::int64_t column) { return nearest(column - left, sourceWidth, width); },
              [&](std::int64_t row) { return nearest(row - top, sourceHeight, height); });
}
