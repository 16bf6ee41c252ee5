#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/memory/Canvas.h"
#include "tests/support/SurfaceFixtures.h"

using namespace surface_test;

namespace {

constexpr int kTargetWidth = 9;
constexpr int kTargetHeight = 7;

// Rectangles against a 9 x 7 target: inside, across each edge, beyond every
// edge, negative, empty and inverted.
const TRect kRects[] = {
    {2, 1, 5, 4},    {0, 0, 9, 7},  {-3, 2, 2, 5}, {6, 2, 12, 4}, {2, -4, 4, 2}, {3, 5, 6, 11},  {-5, -5, 20, 20},
    {-8, -3, -2, 4}, {9, 0, 12, 7}, {0, 7, 9, 9},  {4, 3, 4, 6},  {5, 5, 2, 2},  {-2, -2, 0, 0}, {8, 6, 9, 7},
};

std::string Describe(const TRect& r) {
    return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " + std::to_string(r.Right) + ", " +
           std::to_string(r.Bottom) + ")";
}

}  // namespace

TEST(SurfaceCanvas, FillRectFillsExactlyTheClippedRectangle) {
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        for (const TRect& rect : kRects) {
            SCOPED_TRACE(Describe(rect) + (format == pf24bit ? " 24" : " 32"));
            TBitmap target;
            MakeUntouched(target, kTargetWidth, kTargetHeight, format);
            target.Canvas().Brush.SetColor(RgbColor(10, 20, 30));
            target.Canvas().FillRect(rect);
            for (int y = 0; y < kTargetHeight; ++y)
                for (int x = 0; x < kTargetWidth; ++x)
                    ASSERT_EQ(PixelAt(target, x, y), Inside(rect, x, y) ? RgbColor(10, 20, 30) : kUntouched)
                        << x << "," << y;
        }
    }
}

TEST(SurfaceCanvas, FillRectWritesZeroIntoTheFourthByte) {
    TBitmap target;
    target.SetSize(2, 1);
    target.ScanLine(0)[3] = 0x77;
    target.Canvas().Brush.SetColor(clBlack);
    target.Canvas().FillRect(Rect(0, 0, 2, 1));
    EXPECT_EQ(target.ScanLine(0)[3], 0);
}

TEST(SurfaceCanvas, ClearBrushFillsNothingUntilAColourIsChosen) {
    TBitmap target;
    MakeUntouched(target, 3, 3, pf32bit);
    TCanvas& canvas = target.Canvas();
    canvas.Brush.SetStyle(bsClear);
    canvas.FillRect(Rect(0, 0, 3, 3));
    EXPECT_EQ(PixelAt(target, 1, 1), kUntouched);

    canvas.Brush.SetColor(clBlack);
    EXPECT_EQ(canvas.Brush.Style(), bsSolid);
    canvas.FillRect(Rect(0, 0, 3, 3));
    EXPECT_EQ(PixelAt(target, 1, 1), clBlack);
}

TEST(SurfaceCanvas, DrawCopiesOneToOneClippedAtEveryEdge) {
    // The source is placed at each rectangle's top-left, sized as the rectangle.
    for (TPixelFormat sourceFormat : {pf24bit, pf32bit}) {
        for (TPixelFormat targetFormat : {pf24bit, pf32bit}) {
            for (const TRect& rect : kRects) {
                if (rect.Width() <= 0 || rect.Height() <= 0) continue;
                SCOPED_TRACE(Describe(rect) + " from " + std::to_string(sourceFormat) + " to " +
                             std::to_string(targetFormat));
                TBitmap source;
                MakeCoordinateBitmap(source, rect.Width(), rect.Height(), sourceFormat);
                TBitmap target;
                MakeUntouched(target, kTargetWidth, kTargetHeight, targetFormat);
                target.Canvas().Draw(rect.Left, rect.Top, source);
                for (int y = 0; y < kTargetHeight; ++y)
                    for (int x = 0; x < kTargetWidth; ++x)
                        ASSERT_EQ(PixelAt(target, x, y),
                                  Inside(rect, x, y) ? Coordinate(x - rect.Left, y - rect.Top) : kUntouched)
                            << x << "," << y;
            }
        }
    }
}

TEST(SurfaceCanvas, DrawOfTheTargetItselfReadsTheOldPixels) {
    TBitmap bitmap;
    MakeCoordinateBitmap(bitmap, 6, 4, pf32bit);
    bitmap.Canvas().Draw(2, 1, bitmap);
    EXPECT_EQ(PixelAt(bitmap, 1, 3), Coordinate(1, 3));
    EXPECT_EQ(PixelAt(bitmap, 2, 1), Coordinate(0, 0));
    EXPECT_EQ(PixelAt(bitmap, 5, 3), Coordinate(3, 2));
}

TEST(SurfaceCanvas, DrawBetweenThirtyTwoBitBitmapsKeepsTheFourthByte) {
    TBitmap source;
    MakeCoordinateBitmap(source, 1, 1, pf32bit);
    source.ScanLine(0)[3] = 0x42;
    TBitmap fromWide;
    fromWide.SetSize(1, 1);
    fromWide.Canvas().Draw(0, 0, source);
    EXPECT_EQ(fromWide.ScanLine(0)[3], 0x42);

    TBitmap narrow;
    MakeCoordinateBitmap(narrow, 1, 1, pf24bit);
    fromWide.Canvas().Draw(0, 0, narrow);
    EXPECT_EQ(fromWide.ScanLine(0)[3], 0);
}

namespace {

struct StretchCase {
    int sourceWidth, sourceHeight;
    TRect rect;
};

// Shrinking and growing, by whole and odd factors, with negative origins and
// rectangles larger than the 9 x 7 target.
const StretchCase kStretchCases[] = {
    {3, 2, {0, 0, 9, 7}},   {9, 7, {0, 0, 9, 7}},     {20, 15, {0, 0, 9, 7}},      {17, 3, {1, 2, 6, 6}},
    {2, 5, {-4, -3, 8, 5}}, {5, 4, {-7, -9, 13, 11}}, {40, 30, {-10, -2, 30, 20}}, {1, 1, {2, 2, 5, 3}},
    {4, 4, {3, 3, 40, 50}}, {6, 6, {-6, 0, 0, 7}},    {7, 3, {2, 1, 9, 4}},        {255, 9, {0, 0, 8, 7}},
    {8, 3, {-9, 1, 21, 6}}, {10, 5, {1, 0, 10, 7}},   {12, 2, {-30, 0, 9, 7}},
};

// Source column of each target column of the rectangle (-1: clipped away),
// read back and checked to be the same down the whole column.
std::vector<int> ColumnsDrawn(const TBitmap& target, const TRect& rect, bool horizontal) {
    std::vector<int> map;
    const int count = horizontal ? rect.Width() : rect.Height();
    for (int k = 0; k < count; ++k) {
        int seen = -1;
        for (int j = 0; j < (horizontal ? target.Height() : target.Width()); ++j) {
            const int x = horizontal ? rect.Left + k : j;
            const int y = horizontal ? j : rect.Top + k;
            if (x < 0 || y < 0 || x >= target.Width() || y >= target.Height()) continue;
            if (!Inside(rect, x, y)) continue;
            const TColor c = PixelAt(target, x, y);
            EXPECT_TRUE(FromSource(c)) << x << "," << y;
            const int from = horizontal ? SourceX(c) : SourceY(c);
            if (seen >= 0) {
                EXPECT_EQ(from, seen) << "one target line from two source lines at " << x << "," << y;
            }
            seen = from;
        }
        map.push_back(seen);
    }
    return map;
}

void ExpectMonotonicNearestMapping(const std::vector<int>& map, int sourceSize) {
    int previous = -1;
    std::vector<int> uses(sourceSize, 0);
    for (int from : map) {
        if (from < 0) continue;
        ASSERT_LT(from, sourceSize);
        EXPECT_GE(from, previous) << "mapping goes backwards";
        previous = from;
        ++uses[from];
    }
    // Unclipped, the lines are spread evenly: growing, every source line shows
    // floor or ceil of the ratio times; shrinking, none twice and the skips
    // between two shown lines are floor or ceil of the ratio.
    if (std::find(map.begin(), map.end(), -1) != map.end()) return;
    const int targetSize = int(map.size());
    if (targetSize >= sourceSize) {
        EXPECT_EQ(map.front(), 0);
        EXPECT_EQ(map.back(), sourceSize - 1);
        for (int s = 0; s < sourceSize; ++s) {
            EXPECT_GE(uses[s], targetSize / sourceSize) << "source line " << s;
            EXPECT_LE(uses[s], (targetSize + sourceSize - 1) / sourceSize) << "source line " << s;
        }
    } else {
        const int ceilRatio = (sourceSize + targetSize - 1) / targetSize;
        EXPECT_LT(map.front(), ceilRatio);
        EXPECT_GE(map.back(), sourceSize - ceilRatio);
        for (std::size_t k = 1; k < map.size(); ++k) {
            EXPECT_GE(map[k] - map[k - 1], sourceSize / targetSize) << "at " << k;
            EXPECT_LE(map[k] - map[k - 1], ceilRatio) << "at " << k;
        }
    }
}

}  // namespace

TEST(SurfaceCanvas, StretchDrawMapsEachTargetLineToOneSourceLineInOrder) {
    for (TPixelFormat sourceFormat : {pf24bit, pf32bit}) {
        for (TPixelFormat targetFormat : {pf24bit, pf32bit}) {
            for (const StretchCase& c : kStretchCases) {
                SCOPED_TRACE(testing::Message()
                             << c.sourceWidth << "x" << c.sourceHeight << " into " << Describe(c.rect) << ", formats "
                             << sourceFormat << "/" << targetFormat);
                TBitmap source;
                MakeCoordinateBitmap(source, c.sourceWidth, c.sourceHeight, sourceFormat);
                TBitmap target;
                MakeUntouched(target, kTargetWidth, kTargetHeight, targetFormat);
                target.Canvas().StretchDraw(c.rect, source);

                for (int y = 0; y < kTargetHeight; ++y)
                    for (int x = 0; x < kTargetWidth; ++x)
                        ASSERT_EQ(FromSource(PixelAt(target, x, y)), Inside(c.rect, x, y)) << x << "," << y;
                ExpectMonotonicNearestMapping(ColumnsDrawn(target, c.rect, true), c.sourceWidth);
                ExpectMonotonicNearestMapping(ColumnsDrawn(target, c.rect, false), c.sourceHeight);
            }
        }
    }
}

TEST(SurfaceCanvas, StretchDrawSamplesAlikeWhateverPartIsClipped) {
    // What a clipped target shows equals the same region of a target large
    // enough to hold the whole rectangle.
    for (const StretchCase& c : kStretchCases) {
        SCOPED_TRACE(Describe(c.rect));
        TBitmap source;
        MakeCoordinateBitmap(source, c.sourceWidth, c.sourceHeight, pf24bit);
        TBitmap clipped;
        MakeUntouched(clipped, kTargetWidth, kTargetHeight, pf32bit);
        clipped.Canvas().StretchDraw(c.rect, source);

        const int shiftX = c.rect.Left < 0 ? -c.rect.Left : 0;
        const int shiftY = c.rect.Top < 0 ? -c.rect.Top : 0;
        TBitmap whole;
        MakeUntouched(whole, std::max(c.rect.Right, kTargetWidth) + shiftX,
                      std::max(c.rect.Bottom, kTargetHeight) + shiftY, pf32bit);
        whole.Canvas().StretchDraw(
            Rect(c.rect.Left + shiftX, c.rect.Top + shiftY, c.rect.Right + shiftX, c.rect.Bottom + shiftY), source);
        for (int y = 0; y < kTargetHeight; ++y)
            for (int x = 0; x < kTargetWidth; ++x)
                ASSERT_EQ(PixelAt(clipped, x, y), PixelAt(whole, x + shiftX, y + shiftY)) << x << "," << y;
    }
}

TEST(SurfaceCanvas, StretchDrawToTheSourceSizeIsADraw) {
    TBitmap source;
    MakeCoordinateBitmap(source, 6, 5, pf24bit);
    TBitmap stretched;
    MakeUntouched(stretched, kTargetWidth, kTargetHeight, pf32bit);
    stretched.Canvas().StretchDraw(Rect(-2, 3, 4, 8), source);
    TBitmap drawn;
    MakeUntouched(drawn, kTargetWidth, kTargetHeight, pf32bit);
    drawn.Canvas().Draw(-2, 3, source);
    for (int y = 0; y < kTargetHeight; ++y)
        for (int x = 0; x < kTargetWidth; ++x) ASSERT_EQ(PixelAt(stretched, x, y), PixelAt(drawn, x, y));
}

TEST(SurfaceCanvas, StretchDrawIntoAnEmptyOrInvertedRectangleDrawsNothing) {
    TBitmap source;
    MakeCoordinateBitmap(source, 4, 4, pf24bit);
    for (const TRect& rect : {Rect(3, 3, 3, 6), Rect(2, 2, 6, 2), Rect(6, 5, 1, 1)}) {
        TBitmap target;
        MakeUntouched(target, kTargetWidth, kTargetHeight, pf32bit);
        target.Canvas().StretchDraw(rect, source);
        for (int y = 0; y < kTargetHeight; ++y)
            for (int x = 0; x < kTargetWidth; ++x) ASSERT_EQ(PixelAt(target, x, y), kUntouched);
    }
}

// Each TextOut takes font and brush as they are at that moment, onto the
// canvas's own bitmap also after a resize; choosing a brush colour makes a
// clear brush solid again, as the VCL brush does.
TEST(SurfaceCanvas, TextIsDrawnWithTheCanvasStateOfTheMoment) {
    TBitmap target;
    MakeUntouched(target, 4, 4, pf24bit);
    TextOutRecording recording;
    TCanvas& canvas = target.Canvas();
    canvas.Brush.SetStyle(bsClear);
    canvas.Font.Size = 18;
    canvas.Font.Color = clGray;
    canvas.TextOut(5, 7, "www.example.com");
    canvas.Font.Color = clYellow;
    target.SetSize(8, 8);
    canvas.TextOut(7, 5, "www.example.com");
    canvas.Brush.SetColor(clGray);
    canvas.TextOut(0, 0, "x");

    const std::vector<RecordedTextOut> calls = recording.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Target, &target);
    EXPECT_EQ(calls[0].X, 5);
    EXPECT_EQ(calls[0].Y, 7);
    EXPECT_EQ(calls[0].Text, "www.example.com");
    EXPECT_EQ(calls[0].Font.Color, clGray);
    EXPECT_EQ(calls[0].Font.Size, 18);
    EXPECT_TRUE(calls[0].Font.Name.empty());
    EXPECT_EQ(calls[0].BrushStyle, bsClear);
    EXPECT_EQ(calls[1].Font.Color, clYellow);
    EXPECT_EQ(calls[1].X, 7);
    EXPECT_EQ(calls[1].Target, &target);
    EXPECT_EQ(calls[1].BrushStyle, bsClear);
    EXPECT_EQ(calls[2].BrushStyle, bsSolid);
    EXPECT_EQ(calls[2].BrushColor, clGray);
}
