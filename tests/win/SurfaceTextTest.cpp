// TextOut on a bitmap: GDI text in the font colour, drawn into the pixels
// that the portable code reads.
#include <gtest/gtest.h>

#include <thread>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/win32/Bitmap.h"
#include "platform/win32/Canvas.h"
#include "tests/support/SurfaceFixtures.h"

using namespace surface_test;

namespace {

constexpr TColor kBackground = RgbColor(10, 60, 90);
constexpr TColor kBrushColour = RgbColor(255, 0, 255);
const char kText[] = "www.veridane.example";

// The text's cell as GDI lays it out.
SIZE Measure(const TFont& font, const std::string& text) {
    SIZE extent{};
    const win32::MemoryDC dc;
    const GdiFont gdiFont(font);
    const win32::Selection selected(dc.Handle(), gdiFont.Handle());
    GetTextExtentPoint32A(dc.Handle(), text.c_str(), int(text.size()), &extent);
    return extent;
}

struct Census {
    int boxArea = 0;  // the text cell as GDI measures it, at (7, 5)
    int fontColoured = 0;
    int brushColoured = 0;
    int changedOutsideBox = 0;
    int changedInsideBox = 0;
};

// Draws the text in yellow, 18 points, at (7, 5) onto a plain background as
// the watermark does, and counts what became of the pixels.
Census DrawAndCount(TPixelFormat format, TBrushStyle style) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(400, 60);
    Paint(bitmap, [](int, int) { return kBackground; });
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.SetColor(kBrushColour);
    canvas.Brush.SetStyle(style);
    canvas.Font.Size = 18;
    canvas.Font.Color = clYellow;
    canvas.TextOut(7, 5, kText);

    const SIZE extent = Measure(canvas.Font, kText);
    const RECT box{7, 5, 7 + extent.cx, 5 + extent.cy};
    Census census;
    census.boxArea = extent.cx * extent.cy;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor c = PixelAt(bitmap, x, y);
            const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            if (c == clYellow) ++census.fontColoured;
            if (c == kBrushColour) ++census.brushColoured;
            if (c != kBackground) ++(inside ? census.changedInsideBox : census.changedOutsideBox);
        }
    return census;
}

}  // namespace

TEST(SurfaceText, NewFontIsRegularInTheDefaultFaceAtTheCharacterHeightOfItsSize) {
    const win32::MemoryDC dc;
    TFont font;
    for (int size : {8, 18, 30}) {
        font.Size = size;
        const GdiFont gdiFont(font);
        TEXTMETRICA metrics{};
        char face[LF_FACESIZE] = {};
        {
            const win32::Selection selected(dc.Handle(), gdiFont.Handle());
            GetTextMetricsA(dc.Handle(), &metrics);
            GetTextFaceA(dc.Handle(), LF_FACESIZE, face);
        }
        EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, vd::MulDiv(size, ScreenPixelsPerInch(), 72)) << size;
        EXPECT_EQ(metrics.tmWeight, FW_NORMAL);
        EXPECT_FALSE(metrics.tmItalic);
        EXPECT_STRCASEEQ(face, DefaultFontFace().c_str());
    }
    EXPECT_GT(ScreenPixelsPerInch(), 0);
}

TEST(SurfaceText, ClearBrushDrawsOnlyTheTextInTheFontColour) {
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        SCOPED_TRACE(format == pf24bit ? "24 bits" : "32 bits");
        const Census census = DrawAndCount(format, bsClear);
        EXPECT_GT(census.fontColoured, 100);
        EXPECT_EQ(census.brushColoured, 0);
        EXPECT_EQ(census.changedOutsideBox, 0);
        // Text, not a filled cell: most of the box keeps the background.
        EXPECT_LT(census.changedInsideBox, census.boxArea / 2);
    }
}

TEST(SurfaceText, SolidBrushFillsTheTextCell) {
    const Census census = DrawAndCount(pf32bit, bsSolid);
    EXPECT_GT(census.fontColoured, 100);
    EXPECT_GT(census.brushColoured, census.boxArea / 2);
    EXPECT_EQ(census.changedOutsideBox, 0);
}

TEST(SurfaceText, TextDrawnFromAnotherThreadLandsInThePixels) {
    Census census;
    std::thread worker([&census] { census = DrawAndCount(pf24bit, bsClear); });
    worker.join();
    EXPECT_GT(census.fontColoured, 100);
    EXPECT_EQ(census.changedOutsideBox, 0);
}

// A DIB section belongs to one DC at a time: while another holds it, the
// text cannot land in its pixels and says so instead of vanishing.
TEST(SurfaceText, BitmapHeldByAnotherDCRaisesInsteadOfLosingTheText) {
    TBitmap bitmap;
    bitmap.SetSize(200, 40);
    Paint(bitmap, [](int, int) { return kBackground; });
    bitmap.Canvas().Font.Color = clYellow;
    {
        const win32::MemoryDC holder;
        const win32::Selection held(holder.Handle(), DibHandle(bitmap));
        ASSERT_TRUE(held.Selected());
        try {
            bitmap.Canvas().TextOut(2, 2, kText);
            ADD_FAILURE() << "drawn while held";
        } catch (const EOutOfResources& error) {
            EXPECT_STREQ(error.what(), "Out of system resources");
        }
    }
    bitmap.Canvas().TextOut(2, 2, kText);
    int fontColoured = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) fontColoured += PixelAt(bitmap, x, y) == clYellow;
    EXPECT_GT(fontColoured, 20) << "once released, the text is drawn";
}
