#include "platform/Canvas.h"

#include <algorithm>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Display.h"
#include "platform/Halftone.h"
#include "platform/pixel/Dispatch.h"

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

// Writes the target's columns x rows (spans already clipped to it): each row
// by row(start of the source row that sourceRow chooses, target, count). A
// target row whose source row equals the previous one's is a copy of that
// previous target row.
template <typename RowMap, typename RowFunction>
void MapRows(TBitmap& target, const TBitmap& source, Span columns, Span rows, RowMap sourceRow,
             RowFunction row) {
    const int targetBytes = BytesPerPixel(target.PixelFormat());
    const pixel::CopyRow repeat = pixel::Rows().CopyFor(targetBytes, targetBytes);
    const std::size_t count = std::size_t(columns.To - columns.From);
    const std::uint8_t* previous = nullptr;
    std::int64_t previousSource = -1;
    for (std::int64_t y = rows.From; y < rows.To; ++y) {
        std::uint8_t* out = target.ScanLine(int(y)) + columns.From * targetBytes;
        const std::int64_t from = sourceRow(y);
        if (from == previousSource)
            repeat(previous, out, count);
        else
            row(source.ScanLine(int(from)), out, count);
        previous = out;
        previousSource = from;
    }
}

}  // namespace

void TCanvas::FillRect(const TRect& rect) {
    if (Brush.Style() == bsClear || FOwner.Empty()) return;
    const Span columns = Clip(rect.Left, rect.Right, FOwner.Width());
    const Span rows = Clip(rect.Top, rect.Bottom, FOwner.Height());
    if (columns.Empty() || rows.Empty()) return;
    const TColor c = Brush.Color();
    const std::uint8_t color[4] = {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), 0};
    const int bytes = BytesPerPixel(FOwner.PixelFormat());
    const pixel::FillRow fill = pixel::Rows().FillFor(bytes);
    const std::size_t count = std::size_t(columns.To - columns.From);
    for (std::int64_t y = rows.From; y < rows.To; ++y)
        fill(FOwner.ScanLine(int(y)) + columns.From * bytes, color, count);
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
    const Span columns = Clip(std::int64_t(x), std::int64_t(x) + source.Width(), FOwner.Width());
    const Span rows = Clip(std::int64_t(y), std::int64_t(y) + source.Height(), FOwner.Height());
    if (columns.Empty() || rows.Empty()) return;
    const int sourceBytes = BytesPerPixel(source.PixelFormat());
    const pixel::CopyRow copy =
        pixel::Rows().CopyFor(sourceBytes, BytesPerPixel(FOwner.PixelFormat()));
    const std::size_t skipped = std::size_t(columns.From - x) * sourceBytes;
    MapRows(FOwner, source, columns, rows, [y](std::int64_t row) { return row - y; },
            [&](const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
                copy(from + skipped, to, count);
            });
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
    if (PaletteDisplay()) {
        HalftoneStretch(FOwner, rect, source);
        return;
    }
    // Target index k (from the rectangle's edge) samples the source at the
    // centre of its cell: floor((k + 1/2) * sourceSize / targetSize).
    const auto nearest = [](std::int64_t k, std::int64_t sourceSize, std::int64_t targetSize) {
        return (2 * k + 1) * sourceSize / (2 * targetSize);
    };
    const std::int64_t sourceWidth = source.Width();
    const std::int64_t sourceHeight = source.Height();
    const std::int64_t left = rect.Left;
    const std::int64_t top = rect.Top;
    const Span columns = Clip(rect.Left, rect.Right, FOwner.Width());
    const Span rows = Clip(rect.Top, rect.Bottom, FOwner.Height());
    if (columns.Empty() || rows.Empty()) return;
    const int sourceBytes = BytesPerPixel(source.PixelFormat());
    std::vector<std::size_t> offsets(std::size_t(columns.To - columns.From));
    for (std::size_t i = 0; i < offsets.size(); ++i)
        offsets[i] =
            std::size_t(nearest(columns.From + std::int64_t(i) - left, sourceWidth, width)) * sourceBytes;
    const pixel::GatherRow gather =
        pixel::Rows().GatherFor(sourceBytes, BytesPerPixel(FOwner.PixelFormat()));
    MapRows(FOwner, source, columns, rows,
            [&](std::int64_t row) { return nearest(row - top, sourceHeight, height); },
            [&](const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
                gather(from, offsets.data(), to, count);
            });
}

void TCanvas::FrameRect(const TRect& rect) {
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    FillRect(Rect(rect.Left, rect.Top, rect.Right, rect.Top + 1));
    FillRect(Rect(rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom));
    FillRect(Rect(rect.Left, rect.Top, rect.Left + 1, rect.Bottom));
    FillRect(Rect(rect.Right - 1, rect.Top, rect.Right, rect.Bottom));
}
