// The saver object over a window that covers several monitors: each monitor's
// frames at its own size and place, the watermark on each, the cross-fade in
// step on all of them, a paint that shows what showed last, and the frames
// composed anew when the monitors change.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "SaverTestSupport.h"
#include "platform/Display.h"
#include "platform/memory/Canvas.h"
#include "platform/memory/Window.h"
#include "platform/pixel/Blend.h"

using namespace saver_test;

namespace {

// A primary, a head left of it a little lower, and a portrait head above:
// the virtual screen begins at (-200, -300).
const std::vector<TRect> kMonitors = {Rect(0, 0, 320, 240), Rect(-200, 40, 0, 190), Rect(60, -300, 210, 0)};
const std::vector<TRect> kPlaces = {Rect(200, 300, 520, 540), Rect(0, 340, 200, 490), Rect(260, 0, 410, 300)};

// The frames' bytes, bottom row first.
std::vector<std::uint8_t> Bytes(const TBitmap& frame) {
    const std::uint8_t* bits = frame.ScanLine(frame.Height() - 1);
    return {bits, bits + frame.Stride() * std::size_t(frame.Height())};
}

// The green byte at the centre of a recorded frame.
int CentreGreen(const ShownFrame& frame) {
    const std::size_t row = std::size_t(frame.Height - 1 - frame.Height / 2);
    return frame.Pixels[(row * std::size_t(frame.Width) + std::size_t(frame.Width / 2)) * 4 + 1];
}

int CentreGreen(const TBitmap& frame) { return frame.ScanLine(frame.Height() / 2)[frame.Width() / 2 * 4 + 1]; }

class SaverMonitors : public SaverTest {
protected:
    void SetUp() override {
        SaverTest::SetUp();
        photos.AddNumberedGreys(64, 48);
        saver.SetSettings({10, 1, 0});  // proportional: each size is scaled its own way
        saver.SetPresenter(presenter);
    }
    // The saver over a window on the virtual screen of these monitors.
    void Cover(const std::vector<TRect>& monitors) {
        window.SetOuterRect(VirtualScreen(monitors));
        saver.SetMonitors(monitors);
        saver.SetWindow(window.Handle());
    }
    // The frames that a saver object composes for a window of that size alone.
    static std::unique_ptr<T_SSZovFree> ComposedAlone(const TRect& monitor, MemoryWindow& alone) {
        alone.SetOuterRect(monitor);
        auto single = std::make_unique<T_SSZovFree>();
        single->SetSettings({10, 1, 0});
        single->SetWindow(alone.Handle());
        single->LoadImagePair(1, 2);
        return single;
    }
    std::vector<ShownFrame> ShownSince(std::size_t from) const {
        const std::vector<ShownFrame> all = presenter.Frames();
        return {all.begin() + std::ptrdiff_t(from), all.end()};
    }
    void ExpectShownOnEveryMonitor(const std::vector<ShownFrame>& shown, const std::vector<TRect>& places,
                                   int photograph) {
        ASSERT_EQ(shown.size(), places.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE("monitor " + std::to_string(i));
            EXPECT_EQ(shown[i].Area, places[i]);
            EXPECT_EQ(shown[i].Width, places[i].Width());
            EXPECT_EQ(shown[i].Height, places[i].Height());
            EXPECT_NEAR(CentreGreen(shown[i]), PhotoGrey(photograph), 3);
        }
    }

    PhotoModule photos;
    RecordingPresenter presenter;  // outlives the saver's worker
    MemoryWindow window{Rect(0, 0, 1, 1)};
    T_SSZovFree saver;
};

TEST_F(SaverMonitors, EachMonitorHasThreeFramesOfItsSizeAtItsPlaceComposedAsForItsOwnWindow) {
    Cover(kMonitors);
    saver.LoadImagePair(1, 2);
    ASSERT_EQ(saver.MonitorCount(), kMonitors.size());
    EXPECT_EQ(saver.ScreenRect(), Rect(0, 0, 320, 240)) << "the primary's frames";
    MemoryWindow alone(Rect(0, 0, 1, 1));
    for (std::size_t i = 0; i < kMonitors.size(); ++i) {
        SCOPED_TRACE("monitor " + std::to_string(i));
        const TMonitorFrames& m = saver.Monitor(i);
        EXPECT_EQ(m.Place, kPlaces[i]);
        for (const TBitmap* frame : {&m.Current, &m.Next, &m.Work}) {
            EXPECT_EQ(frame->Width(), kMonitors[i].Width());
            EXPECT_EQ(frame->Height(), kMonitors[i].Height());
        }
        const std::unique_ptr<T_SSZovFree> single = ComposedAlone(kMonitors[i], alone);
        EXPECT_EQ(Bytes(m.Current), Bytes(single->CurrentBitmap()));
        EXPECT_EQ(Bytes(m.Next), Bytes(single->NextBitmap()));
        EXPECT_EQ(PhotoNumberShown(m.Current), 1);
        EXPECT_EQ(PhotoNumberShown(m.Next), 2);
    }
    saver.ShowCurrentBitmap();
    ExpectShownOnEveryMonitor(presenter.Frames(), kPlaces, 1);
}

TEST_F(SaverMonitors, EachMonitorsFramesCarryTheWatermarkInTheirOwnTopLeftCorner) {
    Cover(kMonitors);
    TextOutRecording text;
    saver.LoadImagePair(1, 2);
    const std::vector<RecordedTextOut> calls = text.Calls();
    std::vector<const TBitmap*> frames;
    for (const TBitmap TMonitorFrames::*which : {&TMonitorFrames::Current, &TMonitorFrames::Next})
        for (std::size_t i = 0; i < saver.MonitorCount(); ++i) frames.push_back(&(saver.Monitor(i).*which));
    ASSERT_EQ(calls.size(), 2 * frames.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const bool grey = i % 2 == 0;
        EXPECT_EQ(calls[i].Target, frames[i / 2]) << i;
        EXPECT_EQ(calls[i].X, grey ? 5 : 7) << i;
        EXPECT_EQ(calls[i].Y, grey ? 7 : 5) << i;
        EXPECT_EQ(calls[i].Font.Color, grey ? clGray : clYellow) << i;
    }
}

// Each step shows every monitor's frame, in the monitors' order, all blended
// by the same percent.
TEST_F(SaverMonitors, TheCrossFadeShowsEveryMonitorInStep) {
    Cover(kMonitors);
    saver.LoadImagePair(1, 2);
    saver.SetFadeDelay(1);
    saver.StartTransition();
    saver.WaitForTransitionEnd();
    const std::vector<ShownFrame> shown = presenter.Frames();
    ASSERT_EQ(shown.size(), 20 * kMonitors.size());
    for (int step = 0; step < 20; ++step) {
        const int f = BlendFactor(5 * (step + 1));
        for (std::size_t i = 0; i < kMonitors.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(step + 1) + ", monitor " + std::to_string(i));
            const ShownFrame& frame = shown[std::size_t(step) * kMonitors.size() + i];
            EXPECT_EQ(frame.Area, kPlaces[i]);
            EXPECT_NE(frame.Thread, std::this_thread::get_id());
            const int d = CentreGreen(saver.Monitor(i).Current), s = CentreGreen(saver.Monitor(i).Next);
            EXPECT_EQ(CentreGreen(frame), d + ((s - d) * f >> 8));
        }
    }
}

// What the system erased (a dialog's place) gets what showed last: the
// current frames, the fade's frame while its worker stands in it, the
// photograph faded in once it has ended.
TEST_F(SaverMonitors, APaintShowsWhatShowedLastAlsoWhileTheWorkerRuns) {
    Cover(kMonitors);
    saver.LoadImagePair(1, 2);
    saver.ShowLatestFrame();
    ExpectShownOnEveryMonitor(presenter.Frames(), kPlaces, 1);

    Latch inFrameSeven, painted;
    const std::size_t seventh = presenter.Count() + 7 * kMonitors.size();
    presenter.OnFrame = [&](int number) {
        if (std::size_t(number) != seventh) return;
        inFrameSeven.Open();
        painted.Wait();
    };
    saver.SetFadeDelay(1);
    saver.StartTransition();
    inFrameSeven.Wait();
    saver.ShowLatestFrame();
    painted.Open();
    saver.WaitForTransitionEnd();
    const std::vector<ShownFrame> all = presenter.Frames();
    const std::vector<ShownFrame> step7(all.begin() + std::ptrdiff_t(seventh - kMonitors.size()),
                                        all.begin() + std::ptrdiff_t(seventh));
    const std::vector<ShownFrame> paint(all.begin() + std::ptrdiff_t(seventh),
                                        all.begin() + std::ptrdiff_t(seventh + kMonitors.size()));
    for (std::size_t i = 0; i < kMonitors.size(); ++i) {
        SCOPED_TRACE("monitor " + std::to_string(i));
        EXPECT_EQ(paint[i].Thread, std::this_thread::get_id());
        EXPECT_EQ(paint[i].Area, kPlaces[i]);
        EXPECT_EQ(paint[i].Pixels, step7[i].Pixels);
    }

    const std::size_t before = presenter.Count();
    saver.ShowLatestFrame();
    ExpectShownOnEveryMonitor(ShownSince(before), kPlaces, 2);
}

TEST_F(SaverMonitors, ChangedMonitorsGetTheShownPhotographComposedAnewAtTheirSizes) {
    const std::vector<TRect> primaryAlone = {Rect(0, 0, 320, 240)};
    Cover(primaryAlone);
    saver.LoadImagePair(1, 2);
    ASSERT_EQ(saver.MonitorCount(), 1u);

    window.SetOuterRect(VirtualScreen(kMonitors));
    std::size_t before = presenter.Count();
    saver.FollowMonitors(kMonitors);
    ASSERT_EQ(saver.MonitorCount(), kMonitors.size());
    for (std::size_t i = 0; i < kMonitors.size(); ++i) {
        EXPECT_EQ(saver.Monitor(i).Current.Width(), kMonitors[i].Width());
        EXPECT_EQ(PhotoNumberShown(saver.Monitor(i).Current), 1);
        EXPECT_EQ(PhotoNumberShown(saver.Monitor(i).Next), 2);
    }
    ExpectShownOnEveryMonitor(ShownSince(before), kPlaces, 1);

    // A change while a cross-fade runs waits for its end; the photograph
    // that it faded in is what shows afterwards, at the new sizes.
    saver.SetFadeDelay(2);
    saver.StartTransition();
    window.SetOuterRect(primaryAlone.front());
    saver.FollowMonitors(primaryAlone);
    EXPECT_FALSE(saver.Transitioning());
    const std::vector<ShownFrame> shown = presenter.Frames();
    ASSERT_EQ(shown.size(), before + kMonitors.size() + 20 * kMonitors.size() + 1);
    ExpectShownOnEveryMonitor({shown.back()}, {Rect(0, 0, 320, 240)}, 2);
    ASSERT_EQ(saver.MonitorCount(), 1u);
    EXPECT_EQ(saver.WorkBitmap().Width(), 320);
}

}  // namespace
