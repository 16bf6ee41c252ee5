#include "forms/controls/Drawing.h"

#include <algorithm>
#include <cstdint>

namespace {

std::uint8_t Channel(TColor color, int shift) { return std::uint8_t(color >> shift); }

TColor Mix(TColor from, TColor to, int step, int steps) {
    TColor result = 0;
    for (int shift : {0, 8, 16}) {
        const int a = Channel(from, shift);
        const int b = Channel(to, shift);
        // Rounded towards the start colour, so both ends are exact.
        const int value = steps == 0 ? a : a + (b - a) * step / steps;
        result |= TColor(value) << shift;
    }
    return result;
}

bool Inside(const TBitmap& bitmap, int x, int y) {
    return x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height();
}

}  // namespace

TColor PixelColor(const TBitmap& bitmap, int x, int y) {
    const std::uint8_t* p = bitmap.ScanLine(y) + x * BytesPerPixel(bitmap.PixelFormat());
    return RgbColor(p[2], p[1], p[0]);
}

void SetPixelColor(TBitmap& bitmap, int x, int y, TColor color) {
    std::uint8_t* p = bitmap.ScanLine(y) + x * BytesPerPixel(bitmap.PixelFormat());
    p[0] = Channel(color, 16);
    p[1] = Channel(color, 8);
    p[2] = Channel(color, 0);
}

void HorizontalGradient(TBitmap& surface, const TRect& rect, TColor from, TColor to) {
    const int steps = std::max(rect.Width() - 1, 0);
    for (int x = std::max(rect.Left, 0); x < std::min(rect.Right, surface.Width()); ++x) {
        const TColor color = Mix(from, to, x - rect.Left, steps);
        for (int y = std::max(rect.Top, 0); y < std::min(rect.Bottom, surface.Height()); ++y)
            SetPixelColor(surface, x, y, color);
    }
}

void MixSelectionFrame(TBitmap& surface, int outline) {
    const int width = surface.Width();
    const int height = surface.Height();
    for (int y = 0; y < height; ++y) {
        const bool bandRow = y < outline || y >= height - outline;
        std::uint8_t* p = surface.ScanLine(y);
        for (int x = 0; x < width; ++x, p += BytesPerPixel(surface.PixelFormat())) {
            const int drawn = bandRow || x < outline || x >= width - outline ? 0 : 255;
            for (int c = 0; c < 3; ++c) p[c] = std::uint8_t((drawn * 50 + p[c] * 50) / 100);
        }
    }
}

void FrameRect(TCanvas& canvas, const TRect& rect, int width) {
    for (int i = 0; i < width; ++i)
        canvas.FrameRect(Rect(rect.Left + i, rect.Top + i, rect.Right - i, rect.Bottom - i));
}

void DrawRadioMark(TBitmap& surface, int x, int y, int size, bool checked, TColor markColor) {
    // In half pixels from the centre, so that every comparison is exact: a
    // pixel centre is on the circle within 5.75 / 11 of the size from the
    // centre, inside the outline within 4.75 / 11.
    const std::int64_t outer = std::int64_t(23) * size;
    const std::int64_t inner = std::int64_t(19) * size;
    const int dot = vd::MulDiv(3, size, kRadioMarkSize);
    const int dotFrom = (size - dot) / 2;
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            const std::int64_t dx = 2 * column - (size - 1);
            const std::int64_t dy = 2 * row - (size - 1);
            const std::int64_t distance = 484 * (dx * dx + dy * dy);  // (22 x half pixels) squared
            if (distance > outer * outer || !Inside(surface, x + column, y + row)) continue;
            const bool inDot = row >= dotFrom && row < dotFrom + dot && column >= dotFrom && column < dotFrom + dot;
            const TColor color = distance > inner * inner ? clBlack : inDot && checked ? markColor : clWhite;
            SetPixelColor(surface, x + column, y + row, color);
        }
}

void AlphaDraw(TBitmap& surface, int x, int y, const TBitmap& source) {
    for (int row = 0; row < source.Height(); ++row) {
        if (y + row < 0 || y + row >= surface.Height()) continue;
        const std::uint8_t* s = source.ScanLine(row);
        for (int column = 0; column < source.Width(); ++column, s += 4) {
            if (!Inside(surface, x + column, y + row)) continue;
            const int alpha = s[3];
            if (alpha == 0) continue;
            std::uint8_t* d = surface.ScanLine(y + row) + (x + column) * BytesPerPixel(surface.PixelFormat());
            for (int c = 0; c < 3; ++c) d[c] = std::uint8_t((s[c] * alpha + d[c] * (255 - alpha) + 127) / 255);
        }
    }
}
