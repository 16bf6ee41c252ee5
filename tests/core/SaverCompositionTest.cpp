#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "SaverTestSupport.h"
#include "platform/Display.h"
#include "platform/Jpeg.h"
#include "platform/memory/Canvas.h"
#include "platform/memory/Display.h"
#include "platform/memory/Window.h"
#include "resources/Version.h"
#include "tests/support/SurfaceFixtures.h"

using namespace saver_test;
using surface_test::PixelAt;

namespace {

constexpr TColor kGrey = RgbColor(200, 200, 200);

bool IsBlack(TColor c) { return (c & 0xFF) < 8 && (c >> 8 & 0xFF) < 8 && (c >> 16 & 0xFF) < 8; }
bool IsGrey(TColor c) { return std::abs(int(c & 0xFF) - 200) <= 4 && std::abs(int(c >> 8 & 0xFF) - 200) <= 4; }

// One saver object drawing into an in-memory window of the given size.
struct Composer {
    Composer(int windowWidth, int windowHeight, std::int32_t viewType)
        : window(Rect(100, 50, 100 + windowWidth, 50 + windowHeight)) {
        saver.SetSettings({10, viewType, 0});
        saver.SetWindow(window.Handle());
    }
    MemoryWindow window;
    T_SSZovFree saver;
};

struct GeometryCase {
    const char* name;
    int photoWidth, photoHeight, windowWidth, windowHeight;
    TFrameSize size;
    TRect target;
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class SaverProportionalView : public SaverTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(SaverProportionalView, ScalesByWholePercentagesAndCentres) {
    const GeometryCase& c = GetParam();
    PhotoModule photos;
    photos.Add("IMG01", FlatJpeg(c.photoWidth, c.photoHeight, kGrey));
    photos.Add("IMG02", FlatJpeg(c.photoWidth, c.photoHeight, kGrey));
    Composer composer(c.windowWidth, c.windowHeight, 1);
    T_SSZovFree& saver = composer.saver;
    EXPECT_EQ(saver.TargetSize(c.photoWidth, c.photoHeight), c.size);
    EXPECT_EQ(saver.CenteredRect(c.size.Width, c.size.Height), c.target);

    saver.LoadImagePair(1, 2);
    for (const TBitmap* frame : {&saver.CurrentBitmap(), &saver.NextBitmap()}) {
        ASSERT_EQ(frame->Width(), c.windowWidth);
        ASSERT_EQ(frame->Height(), c.windowHeight);
        ASSERT_EQ(frame->PixelFormat(), pf32bit);
        // The photograph's edges where they fall inside the frame, black beyond.
        const TRect& r = c.target;
        const int midX = c.windowWidth / 2, midY = c.windowHeight / 2;
        const int left = std::max(r.Left, 0), right = std::min(r.Right, c.windowWidth) - 1;
        const int top = std::max(r.Top, 0), bottom = std::min(r.Bottom, c.windowHeight) - 1;
        EXPECT_TRUE(IsGrey(PixelAt(*frame, left, midY)));
        EXPECT_TRUE(IsGrey(PixelAt(*frame, right, midY)));
        EXPECT_TRUE(IsGrey(PixelAt(*frame, midX, top)));
        EXPECT_TRUE(IsGrey(PixelAt(*frame, midX, bottom)));
        if (r.Left > 0) {
            EXPECT_TRUE(IsBlack(PixelAt(*frame, r.Left - 1, midY)));
        }
        if (r.Right < c.windowWidth) {
            EXPECT_TRUE(IsBlack(PixelAt(*frame, r.Right, midY)));
        }
        if (r.Top > 0) {
            EXPECT_TRUE(IsBlack(PixelAt(*frame, midX, r.Top - 1)));
        }
        if (r.Bottom < c.windowHeight) {
            EXPECT_TRUE(IsBlack(PixelAt(*frame, midX, r.Bottom)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, SaverProportionalView,
    ::testing::Values(
        GeometryCase{"FitWidthOnATie", 1200, 900, 1024, 768, {1024, 769}, Rect(0, 0, 1024, 769)},
        GeometryCase{"CoverWidthOnATie", 1200, 900, 1600, 1200, {1600, 1200}, Rect(0, 0, 1600, 1200)},
        GeometryCase{"FitHeight", 1200, 900, 1366, 768, {1026, 768}, Rect(170, 0, 1196, 768)},
        GeometryCase{"CoverHeight", 1200, 900, 1280, 1024, {1364, 1024}, Rect(-42, 0, 1322, 1024)},
        GeometryCase{"CoverWidth", 1200, 900, 1920, 1080, {1920, 1429}, Rect(0, -174, 1920, 1255)},
        GeometryCase{"FitWidthWithBands", 1200, 710, 1024, 768, {1024, 607}, Rect(0, 80, 1024, 687)},
        GeometryCase{"CoverHeightOverflowingWidth", 1200, 710, 1600, 1200, {2034, 1200}, Rect(-217, 0, 1817, 1200)},
        // The threshold is strictly above 100 percent.
        GeometryCase{"ExactWidthHalfHeightIsEnlarged", 200, 50, 200, 100, {400, 100}, Rect(-100, 0, 300, 100)},
        GeometryCase{"JustWiderIsFitted", 202, 50, 200, 100, {200, 50}, Rect(0, 25, 200, 75)}),
    [](const auto& info) { return std::string(info.param.name); });

struct OriginalSizeCase {
    const char* name;
    int photoWidth, photoHeight, windowWidth, windowHeight;
    int x, y;          // where the photograph's top-left lands
    int markX, markY;  // an 8-aligned place of the photograph that lands inside the frame
};

void PrintTo(const OriginalSizeCase& c, std::ostream* os) { *os << c.name; }

class SaverOriginalSizeView : public SaverTest, public ::testing::WithParamInterface<OriginalSizeCase> {};

// A white 8 x 8 block on black at an 8-aligned place of the photograph comes
// back exactly, so it shows where the photograph was drawn.
TEST_P(SaverOriginalSizeView, DrawsUnscaledAtTheTruncatedCentre) {
    const OriginalSizeCase& c = GetParam();
    PhotoModule photos;
    const auto marked = [&c](int x, int y) {
        return x >= c.markX && x < c.markX + 8 && y >= c.markY && y < c.markY + 8 ? clWhite : clBlack;
    };
    photos.Add("IMG01", surface_test::EncodeJpeg(c.photoWidth, c.photoHeight, marked, 95, true));
    photos.Add("IMG02", surface_test::EncodeJpeg(c.photoWidth, c.photoHeight, marked, 95, true));
    Composer composer(c.windowWidth, c.windowHeight, 0);
    composer.saver.LoadImagePair(1, 2);

    const TBitmap& frame = composer.saver.NextBitmap();
    const int frameX = c.markX + c.x, frameY = c.markY + c.y;
    for (int y = frameY - 1; y <= frameY + 8; ++y)
        for (int x = frameX - 1; x <= frameX + 8; ++x) {
            const bool inBlock = x >= frameX && x < frameX + 8 && y >= frameY && y < frameY + 8;
            const TColor shown = PixelAt(frame, x, y);
            EXPECT_TRUE(inBlock ? shown == clWhite || (shown & 0xFF) > 245 : IsBlack(shown)) << x << "," << y;
        }
    // A frame sized for the first time is white: black wherever the photograph is not.
    EXPECT_TRUE(IsBlack(PixelAt(frame, 0, 0)));
    EXPECT_TRUE(IsBlack(PixelAt(frame, c.windowWidth - 1, c.windowHeight - 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, SaverOriginalSizeView,
    ::testing::Values(OriginalSizeCase{"LargerThanTheWindow", 1200, 900, 1024, 768, -88, -66, 96, 72},
                      OriginalSizeCase{"LargerWithAnOddHeight", 1200, 877, 1024, 768, -88, -54, 96, 56},
                      OriginalSizeCase{"SmallerThanTheWindow", 1200, 900, 1600, 1200, 200, 150, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverTest, StretchedViewCoversTheWholeFrame) {
    PhotoModule photos;
    photos.AddNumberedGreys(40, 30);
    Composer composer(97, 61, 2);
    composer.saver.LoadImagePair(3, 4);
    for (int y : {0, 60})
        for (int x : {0, 96}) {
            EXPECT_EQ(PhotoNumberShown(composer.saver.CurrentBitmap()), 3);
            EXPECT_NEAR(int(PixelAt(composer.saver.NextBitmap(), x, y) >> 8 & 0xFF), PhotoGrey(4), 3);
        }
}

TEST_F(SaverTest, OtherViewTypesDrawNothingAndLeaveNewFramesWhite) {
    for (std::int32_t viewType : {3, -1}) {
        SCOPED_TRACE(viewType);
        PhotoModule photos;
        photos.AddNumberedGreys(16, 16);
        TextOutRecording text;
        Composer composer(20, 10, viewType);
        ASSERT_EQ(composer.saver.FMode, 3);
        composer.saver.LoadImagePair(1, 2);
        for (const TBitmap* frame : {&composer.saver.CurrentBitmap(), &composer.saver.NextBitmap()}) {
            ASSERT_EQ(frame->Width(), 20);
            ASSERT_EQ(frame->PixelFormat(), pf32bit);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 20; ++x) ASSERT_EQ(PixelAt(*frame, x, y), clWhite) << x << "," << y;
        }
        EXPECT_TRUE(text.Calls().empty()) << "a watermark without a photograph";
    }
}

TEST_F(SaverTest, WatermarkInRunModeThreeGreyThenYellowOnEachFrameInTurn) {
    PhotoModule photos;
    photos.AddNumberedGreys(16, 16);
    for (std::int32_t viewType : {0, 1, 2}) {
        SCOPED_TRACE(viewType);
        TextOutRecording text;
        Composer composer(40, 30, viewType);
        composer.saver.LoadImagePair(1, 2);
        const std::vector<RecordedTextOut> calls = text.Calls();
        ASSERT_EQ(calls.size(), 4u);
        const TBitmap* frames[] = {&composer.saver.CurrentBitmap(), &composer.saver.NextBitmap()};
        for (std::size_t i = 0; i < 4; ++i) {
            const bool gray = i % 2 == 0;
            EXPECT_EQ(calls[i].Target, frames[i / 2]);
            EXPECT_EQ(calls[i].X, gray ? 5 : 7);
            EXPECT_EQ(calls[i].Y, gray ? 7 : 5);
            EXPECT_EQ(calls[i].Font.Color, gray ? clGray : clYellow);
            EXPECT_EQ(calls[i].Font.Size, 18);
            EXPECT_EQ(calls[i].Font.Name, "");
            EXPECT_EQ(calls[i].BrushStyle, bsClear);
            EXPECT_EQ(calls[i].Text, VD_MAKER_WEB_ADDRESS);
        }
        // The clear brush of the watermark does not stop the next pair's black fill.
        composer.saver.SetSettings({10, 0, 0});
        composer.saver.LoadImagePair(1, 2);
        EXPECT_TRUE(IsBlack(PixelAt(composer.saver.CurrentBitmap(), 0, 0)));
    }
    EXPECT_STREQ(VD_MAKER_WEB_ADDRESS, "www.zentrova.com");
}

TEST_F(SaverTest, NoWatermarkInOtherRunModes) {
    PhotoModule photos;
    photos.AddNumberedGreys(16, 16);
    for (TRunMode mode : {rmChangePassword, rmPreview, rmConfigure})
        for (std::int32_t viewType : {0, 1, 2}) {
            TextOutRecording text;
            Composer composer(40, 30, viewType);
            composer.saver.FMode = mode;
            composer.saver.LoadImagePair(1, 2);
            EXPECT_TRUE(text.Calls().empty()) << "mode " << int(mode) << ", view " << viewType;
        }
}

TEST_F(SaverTest, PrepareWindowMeasuresTheOuterRectangleAndBlackensTheWorkFrame) {
    MemoryWindow window(Rect(-10, 20, 1014, 788));
    T_SSZovFree saver;
    saver.FWnd = window.Handle();
    saver.PrepareWindow();
    EXPECT_EQ(saver.ScreenRect().Right, 1024);
    EXPECT_EQ(saver.ScreenRect().Bottom, 768);
    EXPECT_EQ(saver.ScreenRect(), Rect(0, 0, 1024, 768));
    ASSERT_EQ(saver.WorkBitmap().Width(), 1024);
    ASSERT_EQ(saver.WorkBitmap().Height(), 768);
    for (int y : {0, 767})
        for (int x : {0, 1023}) EXPECT_EQ(PixelAt(saver.WorkBitmap(), x, y), clBlack);
}

// A window closed before it is measured (a preview host that went away)
// gives empty frames; composing and showing them draws nothing and raises
// nothing, and a cross-fade over them runs to its end.
TEST_F(SaverTest, GoneWindowIsMeasuredAsNothingAndShowingIntoItRaisesNothing) {
    PhotoModule photos;
    photos.AddNumberedGreys(16, 16);
    WindowHandle gone;
    {
        MemoryWindow closed(Rect(0, 0, 40, 30));
        gone = closed.Handle();
    }
    T_SSZovFree saver;
    saver.SetFadeDelay(1);
    saver.SetWindow(gone);
    EXPECT_EQ(saver.ScreenRect(), TRect{});
    EXPECT_TRUE(saver.WorkBitmap().Empty());
    EXPECT_NO_THROW(saver.LoadImagePair(1, 2));
    EXPECT_TRUE(saver.CurrentBitmap().Empty());
    EXPECT_NO_THROW(saver.ShowCurrentBitmap());
    saver.StartTransition();
    saver.WaitForTransitionEnd();
    EXPECT_FALSE(saver.Transitioning());
}

TEST_F(SaverTest, ShowCurrentBitmapCopiesTheCurrentFrameIntoTheWindow) {
    PhotoModule photos;
    photos.AddNumberedGreys(16, 16);
    Composer composer(24, 18, 2);
    composer.saver.LoadImagePair(5, 6);
    composer.saver.ShowCurrentBitmap();
    const std::vector<WindowCopy> copies = composer.window.Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].X, 0);
    EXPECT_EQ(copies[0].Y, 0);
    ASSERT_EQ(copies[0].Width, 24);
    ASSERT_EQ(copies[0].Height, 18);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(std::memcmp(copies[0].Pixel(x, y), composer.saver.CurrentBitmap().ScanLine(y) + x * 4, 4), 0);

    composer.window.SetDrawable(false);  // GetDC fails: nothing happens
    composer.saver.ShowCurrentBitmap();
    EXPECT_EQ(composer.window.Copies().size(), 1u);
}

class SaverPaletteDisplay : public SaverTest {
protected:
    void TearDown() override {
        memory_display::SetBitsPerPixel(32);
        SaverTest::TearDown();
    }
};

// A picture with more colours than a palette holds.
std::vector<std::uint8_t> ColourfulJpeg() {
    return surface_test::EncodeJpeg(
        96, 64,
        [](int x, int y) { return RgbColor(std::uint8_t(x * 2 + y), std::uint8_t(y * 4), std::uint8_t(255 - x * 2)); },
        90, false);
}

std::set<TColor> Colours(const TBitmap& bitmap) {
    std::set<TColor> colours;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) colours.insert(PixelAt(bitmap, x, y));
    return colours;
}

TEST_F(SaverPaletteDisplay, JpegDecodesToAtMost236ColoursCloseToTheTrueOnes) {
    const std::vector<std::uint8_t> jpeg = ColourfulJpeg();
    TBitmap trueColour, palette;
    DecodeJpeg(jpeg.data(), jpeg.size(), trueColour);
    memory_display::SetBitsPerPixel(8);
    DecodeJpeg(jpeg.data(), jpeg.size(), palette);
    ASSERT_EQ(palette.Width(), 96);
    ASSERT_EQ(palette.Height(), 64);
    EXPECT_EQ(palette.PixelFormat(), pf24bit);
    EXPECT_GT(Colours(trueColour).size(), 236u);
    EXPECT_LE(Colours(palette).size(), 236u);
    EXPECT_GT(Colours(palette).size(), 100u);
    long difference = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96 * 3; ++x) difference += std::abs(palette.ScanLine(y)[x] - trueColour.ScanLine(y)[x]);
    EXPECT_LT(double(difference) / (96 * 64 * 3), 8.0);
}

TEST_F(SaverPaletteDisplay, DecodingAt32BitsGivesTheSameColoursWithAFourthByteOfZero) {
    const std::vector<std::uint8_t> jpeg = ColourfulJpeg();
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        memory_display::SetBitsPerPixel(bits);
        TBitmap narrow, wide;
        DecodeJpeg(jpeg.data(), jpeg.size(), narrow);
        DecodeJpeg(jpeg.data(), jpeg.size(), wide, pf32bit);
        ASSERT_EQ(wide.PixelFormat(), pf32bit);
        ASSERT_EQ(wide.Width(), narrow.Width());
        ASSERT_EQ(wide.Height(), narrow.Height());
        for (int y = 0; y < wide.Height(); ++y)
            for (int x = 0; x < wide.Width(); ++x) {
                ASSERT_EQ(std::memcmp(wide.ScanLine(y) + x * 4, narrow.ScanLine(y) + x * 3, 3), 0) << x << "," << y;
                ASSERT_EQ(wide.ScanLine(y)[x * 4 + 3], 0) << x << "," << y;
            }
    }
}

TEST_F(SaverPaletteDisplay, StretchAveragesOnPaletteDisplaysOnly) {
    TBitmap checker;
    checker.SetPixelFormat(pf24bit);
    checker.SetSize(4, 4);
    surface_test::Paint(checker, [](int x, int y) { return (x + y) % 2 ? clWhite : clBlack; });
    struct DepthCase {
        int bits;
        bool halftone;
    };
    for (const DepthCase c : {DepthCase{1, true}, DepthCase{4, true}, DepthCase{8, true}, DepthCase{16, false},
                              DepthCase{24, false}, DepthCase{32, false}}) {
        SCOPED_TRACE(c.bits);
        memory_display::SetBitsPerPixel(c.bits);
        TBitmap target;
        target.SetSize(3, 3);
        target.Canvas().StretchDraw(Rect(0, 0, 2, 2), checker);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                const TColor shown = PixelAt(target, x, y);
                if (c.halftone)
                    EXPECT_EQ(shown, RgbColor(128, 128, 128));
                else
                    EXPECT_TRUE(shown == clWhite || shown == clBlack);
            }
        EXPECT_EQ(PixelAt(target, 2, 2), clWhite) << "outside the rectangle";
    }
}

TEST_F(SaverPaletteDisplay, HalftoneWeighsPartlyCoveredPixelsAndClips) {
    memory_display::SetBitsPerPixel(8);
    TBitmap bars;  // three columns: 0, 90, 255
    bars.SetSize(3, 1);
    surface_test::Paint(bars, [](int x, int) { return x == 0 ? clBlack : x == 1 ? RgbColor(90, 90, 90) : clWhite; });
    TBitmap target;
    target.SetSize(2, 1);
    // Two target pixels over three source ones: (0 + 90 / 2) / 1.5 and (90 / 2 + 255) / 1.5.
    target.Canvas().StretchDraw(Rect(0, 0, 2, 1), bars);
    EXPECT_EQ(PixelAt(target, 0, 0), RgbColor(30, 30, 30));
    EXPECT_EQ(PixelAt(target, 1, 0), RgbColor(200, 200, 200));
    // Enlarged 4 times and shifted left by 5: the target starts in the second bar.
    target.SetSize(4, 1);
    target.Canvas().StretchDraw(Rect(-5, 0, 7, 1), bars);
    EXPECT_EQ(PixelAt(target, 0, 0), RgbColor(90, 90, 90));
    EXPECT_EQ(PixelAt(target, 3, 0), clWhite);
}

TEST_F(SaverPaletteDisplay, FramesOfAPaletteDisplayHoldOnlyPaletteColours) {
    PhotoModule photos;
    photos.Add("IMG01", ColourfulJpeg());
    photos.Add("IMG02", ColourfulJpeg());
    memory_display::SetBitsPerPixel(8);
    Composer composer(96, 64, 0);  // 1:1, so no averaging adds colours
    composer.saver.LoadImagePair(1, 2);
    EXPECT_LE(Colours(composer.saver.CurrentBitmap()).size(), 236u);
    EXPECT_EQ(composer.saver.CurrentBitmap().PixelFormat(), pf32bit);
}

// ---- Frames byte for byte ------------------------------------------------

struct ExactCase {
    const char* name;
    std::int32_t viewType;
    int photoWidth, photoHeight, windowWidth, windowHeight;
    int displayBits;
};

void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }

// Fine detail in every channel, so that a pixel taken from a neighbouring
// place of the picture, or a lost channel, changes bytes.
std::vector<std::uint8_t> DetailedJpeg(int width, int height, int seed) {
    return surface_test::EncodeJpeg(
        width, height,
        [seed](int x, int y) {
            const unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ unsigned(seed) * 83492791u;
            return RgbColor(std::uint8_t(x * 5 + (h & 31)), std::uint8_t(y * 3 + (h >> 5 & 63)), std::uint8_t(h >> 11));
        },
        92, true);
}

// The frame the photograph should give, from the photograph decoded on its
// own: black, and inside area (clipped) the picture scaled by sampling cell
// centres, floor((k + 1/2) * picture size / area size), written out here
// pixel by pixel; on a palette display a scaled picture is averaged instead.
void ExpectFrame(TBitmap& frame, const std::vector<std::uint8_t>& jpeg, const TRect& area, int width, int height,
                 bool averaged) {
    TBitmap photo;
    DecodeJpeg(jpeg.data(), jpeg.size(), photo, pf32bit);
    frame.SetSize(width, height);
    frame.Canvas().Brush.SetColor(clBlack);
    frame.Canvas().FillRect(Rect(0, 0, width, height));
    if (averaged) {
        frame.Canvas().StretchDraw(area, photo);
        return;
    }
    const std::int64_t areaWidth = area.Width(), areaHeight = area.Height();
    for (int y = std::max(area.Top, 0); y < std::min(area.Bottom, height); ++y)
        for (int x = std::max(area.Left, 0); x < std::min(area.Right, width); ++x) {
            const std::int64_t sx = (2 * (x - area.Left) + 1) * std::int64_t(photo.Width()) / (2 * areaWidth);
            const std::int64_t sy = (2 * (y - area.Top) + 1) * std::int64_t(photo.Height()) / (2 * areaHeight);
            std::memcpy(frame.ScanLine(y) + x * 4, photo.ScanLine(int(sy)) + sx * 4, 4);
        }
}

class SaverExactFrames : public SaverPaletteDisplay, public ::testing::WithParamInterface<ExactCase> {};

// Each frame is composed over what an earlier pair of another size left in
// it, so that a pixel that is neither drawn nor blackened shows.
TEST_P(SaverExactFrames, EqualThePhotographDecodedAloneAndDrawnPixelByPixel) {
    const ExactCase& c = GetParam();
    memory_display::SetBitsPerPixel(c.displayBits);
    PhotoModule photos;
    const std::vector<std::uint8_t> first = DetailedJpeg(c.photoWidth, c.photoHeight, 1);
    const std::vector<std::uint8_t> second = DetailedJpeg(c.photoWidth, c.photoHeight, 2);
    photos.Add("IMG01", first);
    photos.Add("IMG02", second);
    photos.Add("IMG03", DetailedJpeg(c.windowWidth / 2 + 3, c.windowHeight / 3 + 1, 3));
    Composer composer(c.windowWidth, c.windowHeight, c.viewType);
    T_SSZovFree& saver = composer.saver;
    saver.LoadImagePair(3, 3);
    saver.LoadImagePair(1, 2);

    TRect area = Rect(0, 0, c.windowWidth, c.windowHeight);
    if (c.viewType == 0) {
        const int x = (c.windowWidth - c.photoWidth) / 2, y = (c.windowHeight - c.photoHeight) / 2;
        area = Rect(x, y, x + c.photoWidth, y + c.photoHeight);
    } else if (c.viewType == 1) {
        const TFrameSize size = saver.TargetSize(c.photoWidth, c.photoHeight);
        area = saver.CenteredRect(size.Width, size.Height);
    }
    const bool averaged = c.displayBits <= 8 && c.viewType != 0;
    const std::pair<const TBitmap*, const std::vector<std::uint8_t>*> frames[] = {{&saver.CurrentBitmap(), &first},
                                                                                  {&saver.NextBitmap(), &second}};
    for (const auto& [frame, jpeg] : frames) {
        TBitmap expected;
        ExpectFrame(expected, *jpeg, area, c.windowWidth, c.windowHeight, averaged);
        ASSERT_EQ(frame->PixelFormat(), pf32bit);
        for (int y = 0; y < c.windowHeight; ++y)
            for (int x = 0; x < c.windowWidth; ++x)
                ASSERT_EQ(std::memcmp(frame->ScanLine(y) + x * 4, expected.ScanLine(y) + x * 4, 4), 0)
                    << (frame == &saver.CurrentBitmap() ? "current" : "next") << " frame at " << x << "," << y << ": "
                    << std::hex << PixelAt(*frame, x, y) << " instead of " << PixelAt(expected, x, y);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryViewAndClip, SaverExactFrames,
                         ::testing::Values(ExactCase{"OriginalInside", 0, 101, 77, 163, 121, 32},
                                           ExactCase{"OriginalOfTheWindowsSize", 0, 163, 121, 163, 121, 32},
                                           ExactCase{"OriginalClippedOnEverySide", 0, 301, 203, 163, 121, 32},
                                           ExactCase{"OriginalClippedAcrossOnly", 0, 51, 150, 163, 121, 32},
                                           ExactCase{"OriginalInsideOnAPalette", 0, 101, 77, 163, 121, 8},
                                           ExactCase{"OriginalClippedOnAPalette", 0, 301, 203, 163, 121, 8},
                                           ExactCase{"ProportionalCoverClipsTopAndBottom", 1, 120, 90, 193, 107, 32},
                                           ExactCase{"ProportionalFitLeavesSideBands", 1, 90, 121, 161, 99, 32},
                                           ExactCase{"ProportionalFitShrinks", 1, 301, 203, 97, 61, 32},
                                           ExactCase{"ProportionalOnAPalette", 1, 90, 121, 161, 99, 8},
                                           ExactCase{"StretchedUp", 2, 37, 23, 193, 101, 32},
                                           ExactCase{"StretchedDown", 2, 301, 203, 97, 61, 32},
                                           ExactCase{"StretchedWiderAndShorter", 2, 64, 150, 193, 61, 32},
                                           ExactCase{"StretchedAtTheSameSize", 2, 97, 61, 97, 61, 32},
                                           ExactCase{"StretchedOnAPalette", 2, 37, 23, 97, 61, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
