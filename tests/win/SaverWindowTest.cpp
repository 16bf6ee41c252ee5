// The saver engine drawing into a real window of this program, with the
// photographs that the test program carries as the saver does.
#include <gtest/gtest.h>
#include "platform/win32/Win32.h"

#include <cstring>

#include "platform/Canvas.h"
#include "platform/Jpeg.h"
#include "platform/ResourceStream.h"
#include "platform/win32/SystemError.h"
#include "saver/uSSZovFree.h"
#include "tests/support/SurfaceFixtures.h"
#include "TestWindow.h"

using surface_test::PixelAt;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The colour bytes of the window equal those of the frame, pixel for pixel.
void ExpectWindowShows(const TestWindow& window, const TBitmap& frame) {
    TBitmap shown;
    window.ReadBack(shown, kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(PixelAt(shown, x, y), PixelAt(frame, x, y)) << x << "," << y;
}

// Photograph n stretched over the window, as view type 2 composes it.
void StretchedPhotograph(int n, TBitmap& frame) {
    TResourceStream stream(MainResourceModule(), n < 10 ? "img0" + std::to_string(n) : "img" + std::to_string(n));
    TBitmap photo;
    DecodeJpeg(stream.Memory(), stream.Size(), photo);
    frame.SetSize(kWidth, kHeight);
    frame.Canvas().StretchDraw(Rect(0, 0, kWidth, kHeight), photo);
}

class SaverWindow : public ::testing::Test {
protected:
    void SetUp() override {
        saver.FViewType = 2;
        saver.SetWindow(window.Handle());
        TestWindow::Pump();
    }

    TestWindow window{0, 0, kWidth, kHeight};
    T_SSZovFree saver;
};

TEST_F(SaverWindow, FirstPairIsShownAsComposedWithTheWatermarkInRunModeThree) {
    ASSERT_EQ(saver.FMode, 3);
    saver.LoadImagePair(1, 2);
    saver.ShowCurrentBitmap();
    ExpectWindowShows(window, *saver.FCurrentBitmap);

    // The watermark is the only difference from the plain photograph, in the
    // top-left corner, where the yellow text lies.
    TBitmap plain;
    StretchedPhotograph(1, plain);
    int yellow = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const TColor composed = PixelAt(*saver.FCurrentBitmap, x, y);
            if (composed == clYellow) ++yellow;
            if (composed != PixelAt(plain, x, y)) {
                ASSERT_LT(x, 260) << "watermark pixel at " << x << "," << y;
                ASSERT_LT(y, 40) << "watermark pixel at " << x << "," << y;
            }
        }
    EXPECT_GT(yellow, 100);
}

TEST_F(SaverWindow, OtherRunModesComposeThePhotographsAlone) {
    TBitmap plain;
    for (TRunMode mode : {rmChangePassword, rmPreview, rmConfigure}) {
        SCOPED_TRACE(int(mode));
        saver.FMode = mode;
        saver.LoadImagePair(3, 4);
        StretchedPhotograph(3, plain);
        ASSERT_EQ(std::memcmp(saver.FCurrentBitmap->ScanLine(kHeight - 1), plain.ScanLine(kHeight - 1), plain.Stride() * kHeight), 0);
        StretchedPhotograph(4, plain);
        ASSERT_EQ(std::memcmp(saver.FNextBitmap->ScanLine(kHeight - 1), plain.ScanLine(kHeight - 1), plain.Stride() * kHeight), 0);
    }
}

TEST_F(SaverWindow, CrossFadeEndsWithTheWindowShowingTheNextFrame) {
    saver.LoadImagePair(1, 2);
    saver.ShowCurrentBitmap();
    saver.AdvanceImage();
    saver.StartTransition();
    // The worker draws from its own thread; Wine shows that only while this
    // thread handles messages.
    const DWORD deadline = GetTickCount() + 10000;
    while (saver.FTransitioning.load(std::memory_order_acquire) && GetTickCount() < deadline) {
        TestWindow::Pump();
        Sleep(5);
    }
    ASSERT_FALSE(saver.FTransitioning.load(std::memory_order_acquire)) << "the cross-fade did not end in time";
    saver.WaitForTransitionEnd();
    TestWindow::Pump();
    EXPECT_EQ(saver.FFadePercent, 5);
    ExpectWindowShows(window, *saver.FNextBitmap);
}

TEST(SystemErrorText, EndsWithoutLineBreakOrFullStop) {
    const std::string text = SystemErrorMessage(ERROR_NOT_ENOUGH_MEMORY);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

}  // namespace
