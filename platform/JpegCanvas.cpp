// Drawing a JPEG picture while it is decoded.
#include <cstdint>
#include <vector>

#include "platform/Display.h"
#include "platform/Jpeg.h"
#include "platform/NearestRows.h"

namespace {

// The picture decoded into its place in the target, which holds it whole:
// the decoder's own stores are the only pass over those pixels.
class PlacedRows : public JpegRows {
public:
    PlacedRows(TBitmap& target, int x, int y)
        : FTarget(target), FX(std::size_t(x) * std::size_t(BytesPerPixel(target.PixelFormat()))), FY(y) {}
    void Start(int, int) override {}
    std::uint8_t* Row(int y) override { return FTarget.ScanLine(FY + y) + FX; }
    void Done(int, int) override {}

private:
    TBitmap& FTarget;
    std::size_t FX;
    int FY;
};

// The picture decoded into a strip of rows that are drawn as they arrive.
// The decoder asks for at most kJpegStripRows rows past the last one done,
// so row y can live in slot y % kJpegStripRows. libjpeg-turbo writes rows
// that start on a 16-byte boundary around the caches, and the drawing would
// read them back from memory; the strip's rows start 4 bytes past one.
class StripRows : public JpegRows {
public:
    StripRows(NearestRows& drawing, TPixelFormat format) : FDrawing(drawing), FFormat(format) {}
    void Start(int width, int) override {
        FStride = (RowStride(width, FFormat) + kAlignment - 1) / kAlignment * kAlignment;
        FStrip.resize(FStride * kJpegStripRows + 2 * kAlignment);
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(FStrip.data());
        FFirstRow = FStrip.data() + (kAlignment - start % kAlignment) + kOffBoundary;
    }
    std::uint8_t* Row(int y) override { return FFirstRow + std::size_t(y % kJpegStripRows) * FStride; }
    void Done(int, int to) override {
        FDrawing.DrawUntil(to, [this](int y) { return Row(y); });
    }

private:
    static constexpr std::size_t kAlignment = 32, kOffBoundary = 4;
    NearestRows& FDrawing;
    TPixelFormat FFormat;
    std::size_t FStride = 0;
    std::vector<std::uint8_t> FStrip;
    std::uint8_t* FFirstRow = nullptr;
};

void DrawDecoding(TBitmap& target, const TArea& area, const TJPEGImage& picture, int width, int height) {
    const TPixelFormat format = target.PixelFormat();
    NearestRows drawing(target, area, width, height, format);
    StripRows rows(drawing, format);
    picture.DecodeTo(rows, format);
}

}  // namespace

void TCanvas::Draw(int x, int y, const TJPEGImage& picture) {
    const int width = picture.Width(), height = picture.Height();
    const bool inside = x >= 0 && y >= 0 && std::int64_t(x) + width <= FOwner.Width() &&
                        std::int64_t(y) + height <= FOwner.Height();
    if (inside) {
        PlacedRows rows(FOwner, x, y);
        picture.DecodeTo(rows, FOwner.PixelFormat());
    } else {
        DrawDecoding(FOwner, {x, y, width, height}, picture, width, height);
    }
}

void TCanvas::StretchDraw(const TRect& rect, const TJPEGImage& picture) {
    // Averaging needs the whole picture at hand.
    if (PaletteDisplay()) {
        TBitmap decoded;
        picture.AssignTo(decoded, FOwner.PixelFormat());
        StretchDraw(rect, decoded);
        return;
    }
    DrawDecoding(FOwner, TArea::Of(rect), picture, picture.Width(), picture.Height());
}
