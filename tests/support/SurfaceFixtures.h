#pragma once
// Small pictures for the drawing-surface tests: every pixel of a "coordinate
// bitmap" names its own position, so a copy shows where each pixel came from.
#include <functional>

#include "platform/Bitmap.h"

namespace surface_test {

inline TColor PixelAt(const TBitmap& bitmap, int x, int y) {
    const std::uint8_t* p = bitmap.ScanLine(y) + x * BytesPerPixel(bitmap.PixelFormat());
    return RgbColor(p[2], p[1], p[0]);
}

inline void SetPixel(TBitmap& bitmap, int x, int y, TColor color) {
    std::uint8_t* p = bitmap.ScanLine(y) + x * BytesPerPixel(bitmap.PixelFormat());
    p[0] = std::uint8_t(color >> 16);
    p[1] = std::uint8_t(color >> 8);
    p[2] = std::uint8_t(color);
}

inline void Paint(TBitmap& bitmap, const std::function<TColor(int, int)>& color) {
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) SetPixel(bitmap, x, y, color(x, y));
}

// Red 200 marks a pixel from a coordinate bitmap: blue = x, green = y (< 256).
constexpr std::uint8_t kSourceMark = 200;
// Red 7 marks a target pixel that nothing has drawn over.
constexpr TColor kUntouched = RgbColor(7, 0, 0);

inline TColor Coordinate(int x, int y) { return RgbColor(kSourceMark, std::uint8_t(y), std::uint8_t(x)); }
inline bool FromSource(TColor c) { return (c & 0xFF) == kSourceMark; }
inline int SourceX(TColor c) { return int(c >> 16 & 0xFF); }
inline int SourceY(TColor c) { return int(c >> 8 & 0xFF); }

inline void MakeCoordinateBitmap(TBitmap& bitmap, int width, int height, TPixelFormat format) {
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(width, height);
    Paint(bitmap, Coordinate);
}

inline void MakeUntouched(TBitmap& bitmap, int width, int height, TPixelFormat format) {
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(width, height);
    Paint(bitmap, [](int, int) { return kUntouched; });
}

inline bool Inside(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

}  // namespace surface_test
