// The saver engine drawing into a real window of this program, with the
// photographs that the test program carries as the saver does.
#include <gtest/gtest.h>
#include "platform/win32/Win32.h"

#include <cstring>

#include "TestWindow.h"
#include "platform/Canvas.h"
#include "platform/Jpeg.h"
#include "platform/ResourceStream.h"
#include "platform/win32/Application.h"
#include "platform/win32/SystemError.h"
#include "saver/uSSZovFree.h"
#include "tests/support/SurfaceFixtures.h"

using surface_test::PixelAt;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The colour bytes of what a window showed equal those of the frame, pixel for pixel.
void ExpectSameColours(const TBitmap& shown, const TBitmap& frame) {
    ASSERT_EQ(shown.Width(), frame.Width());
    ASSERT_EQ(shown.Height(), frame.Height());
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) ASSERT_EQ(PixelAt(shown, x, y), PixelAt(frame, x, y)) << x << "," << y;
}

void ExpectWindowShows(const TestWindow& window, const TBitmap& frame) {
    TBitmap shown;
    window.ReadBack(shown, kWidth, kHeight);
    ExpectSameColours(shown, frame);
}

// Photograph n stretched over a window, as view type 2 composes it.
void StretchedPhotograph(int n, TBitmap& frame, int width = kWidth, int height = kHeight) {
    TResourceStream stream(MainResourceModule(), n < 10 ? "img0" + std::to_string(n) : "img" + std::to_string(n));
    TBitmap photo;
    DecodeJpeg(stream.Memory(), stream.Size(), photo);
    frame.SetSize(width, height);
    frame.Canvas().StretchDraw(Rect(0, 0, width, height), photo);
}

class SaverWindow : public ::testing::Test {
protected:
    void SetUp() override {
        saver.SetSettings({10, 2, 0});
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
    ExpectWindowShows(window, saver.CurrentBitmap());

    // The watermark is the only difference from the plain photograph, in the
    // top-left corner, where the yellow text lies.
    TBitmap plain;
    StretchedPhotograph(1, plain);
    int yellow = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const TColor composed = PixelAt(saver.CurrentBitmap(), x, y);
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
        ASSERT_EQ(std::memcmp(saver.CurrentBitmap().ScanLine(kHeight - 1), plain.ScanLine(kHeight - 1),
                              plain.Stride() * kHeight),
                  0);
        StretchedPhotograph(4, plain);
        ASSERT_EQ(std::memcmp(saver.NextBitmap().ScanLine(kHeight - 1), plain.ScanLine(kHeight - 1),
                              plain.Stride() * kHeight),
                  0);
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
    while (saver.Transitioning() && GetTickCount() < deadline) {
        TestWindow::Pump();
        Sleep(5);
    }
    ASSERT_FALSE(saver.Transitioning()) << "the cross-fade did not end in time";
    saver.WaitForTransitionEnd();
    TestWindow::Pump();
    EXPECT_EQ(saver.FadePercent(), 5);
    ExpectWindowShows(window, saver.NextBitmap());
}

// The preview's own loop runs until its window is hidden: a timer of this
// thread, which the loop's waits dispatch, reads the window back and hides it.
// The size of the preview area of the system's screen-saver page: not the
// photographs' shape, so that fitting differs from proportional scaling.
constexpr int kPreviewWidth = 152;
constexpr int kPreviewHeight = 112;

struct PreviewWatch {
    const TestWindow* preview;
    TBitmap shown;
    DWORD hiddenAt = 0;
};
PreviewWatch* gPreviewWatch = nullptr;

void CALLBACK ReadBackThenHide(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    gPreviewWatch->preview->ReadBack(gPreviewWatch->shown, kPreviewWidth, kPreviewHeight);
    ShowWindow(gPreviewWatch->preview->Hwnd(), SW_HIDE);
    gPreviewWatch->hiddenAt = GetTickCount();
}

// As a host's dialog has it: the preview area is a child window.
TEST(Preview, ShowsPhotographOneFittedWithoutTheWatermarkUntilHidden) {
    TApplication application;  // the preview's waits hand messages on through it
    const TestWindow host(40, 40, 200, 160);
    const TestWindow preview(24, 24, kPreviewWidth, kPreviewHeight, host.Hwnd());
    T_SSZovFree saver;
    ASSERT_EQ(saver.FMode, rmSaver);
    saver.FMode = rmPreview;
    saver.FWnd = preview.Handle();
    // The preview fits the photographs whatever the setting; no cross-fade
    // before the read-back.
    saver.SetSettings({10, 1, 0});
    PreviewWatch watch{&preview, {}};
    gPreviewWatch = &watch;
    ASSERT_NE(SetTimer(nullptr, 0, 400, ReadBackThenHide), 0u);
    saver.RunPreview();
    gPreviewWatch = nullptr;
    ASSERT_NE(watch.hiddenAt, 0u) << "the preview ended before its window was hidden";
    EXPECT_LT(GetTickCount() - watch.hiddenAt, 500u);
    EXPECT_EQ(saver.Settings().ViewType, 2);

    T_SSZovFree fitted;
    fitted.FMode = rmPreview;
    fitted.SetSettings({10, 2, 0});
    fitted.SetWindow(preview.Handle());
    fitted.LoadImagePair(1, 2);
    ExpectSameColours(watch.shown, fitted.CurrentBitmap());
    // Fitted in run mode 1 is the photograph stretched over the window, nothing drawn on it.
    TBitmap plain;
    StretchedPhotograph(1, plain, kPreviewWidth, kPreviewHeight);
    ExpectSameColours(watch.shown, plain);
}

TEST(SystemErrorText, EndsWithoutLineBreakOrFullStop) {
    const std::string text = SystemErrorMessage(ERROR_NOT_ENOUGH_MEMORY);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

}  // namespace
