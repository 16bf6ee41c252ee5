#include "platform/Canvas.h"

#include <algorithm>

#include "platform/Bitmap.h"
#include "platform/Display.h"
#include "platform/Halftone.h"
#include "platform/NearestRows.h"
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

// The whole of a bitmap, through the mapping of NearestRows.
void DrawBitmap(TBitmap& target, const TArea& area, const TBitmap& source) {
    NearestRows rows(target, area, source.Width(), source.Height(), source.PixelFormat());
    rows.DrawUntil(source.Height(), [&source](int y) { return source.ScanLine(y); });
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
    DrawBitmap(FOwner, {x, y, source.Width(), source.Height()}, source);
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
    DrawBitmap(FOwner, TArea::Of(rect), source);
}

void TCanvas::FrameRect(const TRect& rect) {
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    FillRect(Rect(rect.Left, rect.Top, rect.Right, rect.Top + 1));
    FillRect(Rect(rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom));
    FillRect(Rect(rect.Left, rect.Top, rect.Left + 1, rect.Bottom));
    FillRect(Rect(rect.Right - 1, rect.Top, rect.Right, rect.Bottom));
}
