// Drawing a JPEG picture while it is decoded.
#include <cstdint>
#include <vector>

#include "platform/Display.h"
#include "platform/Jpeg.h"
#include "platform/NearestRows.h"

namespace {

// The picture decoded into a strip of rows that are drawn as they arrive.
// The decoder asks for at most kJpegStripRows rows past the last one done,
// so row y can live in slot y % kJpegStripRows. libjpeg-turbo stores rows
// that start on a 16-byte boundary around the caches, and the drawing would
// read them back from memory: the strip's rows start 4 bytes past a 32-byte
// boundary, so that the strip stays in the cache. Even an unclipped Draw goes
// through it: decoding straight into a frame would leave the fourth bytes to
// be cleared from memory.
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
    DrawDecoding(FOwner, {x, y, width, height}, picture, width, height);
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
