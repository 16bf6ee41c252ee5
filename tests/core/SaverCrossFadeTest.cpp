#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>

#include "SaverTestSupport.h"
#include "platform/memory/Thread.h"
#include "platform/memory/Window.h"
#include "platform/pixel/Blend.h"

using namespace saver_test;

namespace {

// Pixel 0 and 1 of the frames carry the channels of the factor table: red
// 200 toward 100, green 100 toward 200, blue 0 toward 255 and 255 toward 0.
// Fourth bytes differ so that their source shows.
constexpr int kWidth = 7;
constexpr int kHeight = 3;

void FillFrame(TBitmap& frame, bool next) {
    frame.SetPixelFormat(pf32bit);
    frame.SetSize(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = frame.ScanLine(y) + x * 4;
            const bool falling = x % 2 == 1;
            p[0] = std::uint8_t(falling != next ? 255 : 0);
            p[1] = std::uint8_t(next ? 200 : 100);
            p[2] = std::uint8_t(next ? 100 : 200);
            p[3] = std::uint8_t(next ? 0x22 : 0x11 + x);
        }
}

// One cross-fade over frames of the test's own, lent as a saver object
// lends its composed pair.
class SaverCrossFade : public SaverTest {
protected:
    void SetUp() override {
        SaverTest::SetUp();
        FillFrame(current, false);
        FillFrame(next, true);
    }
    void TearDown() override {
        fade.reset();
        SaverTest::TearDown();
    }

    void StartTransition() { fade->Start({{{current, next, work, kArea}}, *shownBy, window.Handle()}); }
    void ShowCurrentBitmap() { shownBy->Present(window.Handle(), kArea, current); }
    // Where the worker leaves things, read once it has ended.
    bool TransitioningAfterEnd() {
        fade->WaitForEnd();
        return fade->Transitioning();
    }

    const TRect kArea = Rect(0, 0, kWidth, kHeight);
    RecordingPresenter presenter;  // outlives the cross-fade
    FramePresenter* shownBy = &presenter;
    MemoryWindow window{kArea};
    TBitmap current, next, work;
    std::unique_ptr<TCrossFade> fade = std::make_unique<TCrossFade>();
};

struct FactorRow {
    int percent, f, falling, rising, up, down;
};

// The twenty frames: percent, factor, 200 toward 100, 100 toward 200,
// 0 toward 255 and 255 toward 0.
constexpr FactorRow kFrames[20] = {
    {5, 13, 194, 105, 12, 242},    {10, 26, 189, 110, 25, 229},   {15, 38, 185, 114, 37, 217},
    {20, 51, 180, 119, 50, 204},   {25, 64, 175, 125, 63, 191},   {30, 77, 169, 130, 76, 178},
    {35, 90, 164, 135, 89, 165},   {40, 102, 160, 139, 101, 153}, {45, 115, 155, 144, 114, 140},
    {50, 128, 150, 150, 127, 127}, {55, 141, 144, 155, 140, 114}, {60, 154, 139, 160, 153, 101},
    {65, 166, 135, 164, 165, 89},  {70, 179, 130, 169, 178, 76},  {75, 192, 125, 175, 191, 63},
    {80, 205, 119, 180, 204, 50},  {85, 218, 114, 185, 217, 37},  {90, 230, 110, 189, 229, 25},
    {95, 243, 105, 194, 242, 12},  {100, 256, 100, 200, 255, 0}};

// Pixel x of a recorded frame (top row), as blue, green, red, fourth.
const std::uint8_t* FramePixel(const ShownFrame& frame, int x) {
    return frame.Pixels.data() + std::size_t(frame.Height - 1) * std::size_t(frame.Width) * 4 + std::size_t(x) * 4;
}

void ExpectFrameOfRow(const ShownFrame& frame, const FactorRow& row) {
    const std::uint8_t* rising = FramePixel(frame, 0);
    const std::uint8_t* falling = FramePixel(frame, 1);
    EXPECT_EQ(rising[2], row.falling);
    EXPECT_EQ(rising[1], row.rising);
    EXPECT_EQ(rising[0], row.up);
    EXPECT_EQ(falling[0], row.down);
    EXPECT_EQ(rising[3], 0x11) << "fourth byte of the current frame";
    EXPECT_EQ(falling[3], 0x12);
}

TEST_F(SaverCrossFade, NormalEndShowsTheTwentyFramesOfTheTableAndGoesIdle) {
    StartTransition();
    EXPECT_TRUE(fade->Transitioning()) << "no second start right after a start";
    EXPECT_FALSE(TransitioningAfterEnd());
    EXPECT_EQ(fade->FadePercent(), 5);

    const std::vector<ShownFrame> frames = presenter.Frames();
    ASSERT_EQ(frames.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(BlendFactor(kFrames[i].percent), kFrames[i].f);
        ExpectFrameOfRow(frames[std::size_t(i)], kFrames[i]);
        EXPECT_EQ(frames[std::size_t(i)].Window, window.Handle());
        EXPECT_EQ(frames[std::size_t(i)].Area, Rect(0, 0, kWidth, kHeight));
        EXPECT_NE(frames[std::size_t(i)].Thread, std::this_thread::get_id());
    }
    // The last frame is the next frame in its colour bytes, the current one in its fourth.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* shown = frames.back().Pixels.data() + (std::size_t(kHeight - 1 - y) * kWidth + x) * 4;
            const std::uint8_t* nextPixel = next.ScanLine(y) + x * 4;
            EXPECT_EQ(std::memcmp(shown, nextPixel, 3), 0) << x << "," << y;
            EXPECT_EQ(shown[3], current.ScanLine(y)[x * 4 + 3]);
        }

    // The next cross-fade starts again at 5 percent.
    fade->SetFadeDelay(1);
    StartTransition();
    EXPECT_FALSE(TransitioningAfterEnd());
    const std::vector<ShownFrame> again = presenter.Frames();
    ASSERT_EQ(again.size(), 40u);
    ExpectFrameOfRow(again[20], kFrames[0]);
}

TEST_F(SaverCrossFade, StopDuringFrameSevenLeavesFrameSevenShown) {
    Latch inFrameSeven, stopped;
    presenter.OnFrame = [&](int number) {
        if (number != 7) return;
        inFrameSeven.Open();
        stopped.Wait();
    };
    StartTransition();
    inFrameSeven.Wait();
    fade->Stop();
    stopped.Open();

    EXPECT_TRUE(TransitioningAfterEnd()) << "a stopped saver starts no further cross-fade";
    EXPECT_EQ(fade->FadePercent(), 40);
    const std::vector<ShownFrame> frames = presenter.Frames();
    ASSERT_EQ(frames.size(), 7u);
    ExpectFrameOfRow(frames.back(), kFrames[6]);

    fade->Stop();  // a second stop changes nothing
    EXPECT_TRUE(fade->Transitioning());
    EXPECT_EQ(fade->FadePercent(), 40);
    EXPECT_EQ(presenter.Count(), 7u);
}

TEST_F(SaverCrossFade, StopDuringTheTwentiethFrameChangesNothing) {
    fade->SetFadeDelay(1);
    Latch inLastFrame, stopped;
    presenter.OnFrame = [&](int number) {
        if (number != 20) return;
        inLastFrame.Open();
        stopped.Wait();
    };
    StartTransition();
    inLastFrame.Wait();
    fade->Stop();
    stopped.Open();
    EXPECT_FALSE(TransitioningAfterEnd());
    EXPECT_EQ(fade->FadePercent(), 5);
    EXPECT_EQ(presenter.Count(), 20u);
}

TEST_F(SaverCrossFade, StopWithNoCrossFadeRunningHasNoEffect) {
    fade->SetFadeDelay(1);
    fade->Stop();  // before any worker existed
    EXPECT_FALSE(fade->Transitioning());
    EXPECT_EQ(fade->FadePercent(), 5);
    StartTransition();
    EXPECT_FALSE(TransitioningAfterEnd());
    fade->Stop();  // after a normal end
    fade->Stop();
    StartTransition();  // neither stop carried over
    EXPECT_FALSE(TransitioningAfterEnd());
    EXPECT_EQ(presenter.Count(), 40u);
}

TEST_F(SaverCrossFade, ThreadCreationErrorGoesToTheCallerAndLeavesTheSaverIdle) {
    {
        memory_thread::RefusedThreads refused("Resource temporarily unavailable");
        try {
            StartTransition();
            FAIL() << "a worker was started";
        } catch (const EThread& e) {
            EXPECT_STREQ(e.what(), "Thread creation error: Resource temporarily unavailable");
        }
    }
    EXPECT_FALSE(fade->Transitioning());
    EXPECT_EQ(presenter.Count(), 0u);
    fade->SetFadeDelay(1);
    StartTransition();
    EXPECT_FALSE(TransitioningAfterEnd());
    EXPECT_EQ(presenter.Count(), 20u);
}

TEST_F(SaverCrossFade, ErrorInTheWorkerEndsItSilentlyAndKeepsTheFlag) {
    fade->SetFadeDelay(1);
    presenter.OnFrame = [](int number) {
        if (number == 3) throw std::runtime_error("no drawing context");
    };
    StartTransition();
    EXPECT_TRUE(TransitioningAfterEnd());
    EXPECT_EQ(presenter.Count(), 3u);
}

// Every shown frame, on odd-sized frames of random bytes, is what a copy of
// the current frame blended toward the next one gives, fourth bytes included.
TEST_F(SaverCrossFade, ShownFramesEqualCopyThenBlendByteForByte) {
    std::mt19937 random(8);
    for (TBitmap* frame : {&current, &next}) {
        frame->SetSize(37, 5);
        std::uint8_t* bits = frame->ScanLine(4);
        for (std::size_t i = 0; i < frame->Stride() * 5; ++i) bits[i] = std::uint8_t(random());
    }
    fade->SetFadeDelay(1);
    StartTransition();
    EXPECT_FALSE(TransitioningAfterEnd());
    const std::vector<ShownFrame> frames = presenter.Frames();
    ASSERT_EQ(frames.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        TBitmap expected;
        expected.Assign(current);
        BlendBitmaps(expected, next, kFrames[i].percent);
        const std::uint8_t* bits = expected.ScanLine(4);
        EXPECT_TRUE(std::equal(bits, bits + expected.Stride() * 5, frames[std::size_t(i)].Pixels.begin()))
            << "frame " << i + 1;
    }
}

// After every frame, the last one included, the worker waits the fade delay
// before it blends the next or lets the next cross-fade start.
TEST_F(SaverCrossFade, WorkerWaitsTheFadeDelayAfterEachFrame) {
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> shownAt;  // written by the worker only, read after its end
    presenter.OnFrame = [&](int) { shownAt.push_back(Clock::now()); };
    fade->SetFadeDelay(15);
    StartTransition();
    EXPECT_FALSE(TransitioningAfterEnd());
    shownAt.push_back(Clock::now());
    ASSERT_EQ(shownAt.size(), 21u);
    for (std::size_t i = 1; i < shownAt.size(); ++i)
        EXPECT_GE(shownAt[i] - shownAt[i - 1], std::chrono::milliseconds(15)) << "after frame " << i;
}

// The program's own presenter: the worker's frames arrive in the saver's
// window, whole and in order, from the worker's thread, while the main
// thread shows the current frame into the same window.
TEST_F(SaverCrossFade, FramesReachTheWindowFromTheWorkerBesideTheMainThreadsCopies) {
    shownBy = &WindowPresenter();
    fade->SetFadeDelay(1);
    StartTransition();
    while (fade->Transitioning()) {
        ShowCurrentBitmap();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fade->WaitForEnd();

    std::vector<WindowCopy> fromWorker, fromMain;
    for (const WindowCopy& copy : window.Copies())
        (copy.Thread == std::this_thread::get_id() ? fromMain : fromWorker).push_back(copy);
    EXPECT_FALSE(fromMain.empty());
    ASSERT_EQ(fromWorker.size(), 20u);
    for (std::size_t i = 0; i < fromMain.size() + fromWorker.size(); ++i) {
        const bool worker = i < fromWorker.size();
        const WindowCopy& copy = worker ? fromWorker[i] : fromMain[i - fromWorker.size()];
        SCOPED_TRACE(worker ? "worker frame " + std::to_string(i + 1) : std::string("current frame"));
        TBitmap expected;
        expected.Assign(current);
        if (worker) BlendBitmaps(expected, next, kFrames[i].percent);
        EXPECT_EQ(copy.X, 0);
        EXPECT_EQ(copy.Y, 0);
        ASSERT_EQ(copy.Width, kWidth);
        ASSERT_EQ(copy.Height, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(std::memcmp(copy.Pixel(x, y), expected.ScanLine(y) + x * 4, 4), 0) << x << "," << y;
    }
}

// A window that gives no drawing context takes no frame, and the cross-fade
// still runs to its end; once it gives one again, frames arrive.
TEST_F(SaverCrossFade, WindowWithoutDrawingContextLetsTheCrossFadeGoOn) {
    shownBy = &WindowPresenter();
    fade->SetFadeDelay(1);
    window.SetDrawable(false);
    ShowCurrentBitmap();
    StartTransition();
    EXPECT_FALSE(TransitioningAfterEnd());
    EXPECT_EQ(fade->FadePercent(), 5);
    EXPECT_TRUE(window.Copies().empty());

    window.SetDrawable(true);
    StartTransition();
    EXPECT_FALSE(TransitioningAfterEnd());
    EXPECT_EQ(window.Copies().size(), 20u);
}

TEST_F(SaverCrossFade, BlendBitmapsAtTheEndsOfItsRange) {
    TBitmap dest;
    dest.Assign(current);
    BlendBitmaps(dest, next, 0);
    EXPECT_EQ(std::memcmp(dest.ScanLine(kHeight - 1), current.ScanLine(kHeight - 1), dest.Stride() * kHeight), 0);
    BlendBitmaps(dest, dest, 60);  // toward itself: unchanged
    EXPECT_EQ(std::memcmp(dest.ScanLine(kHeight - 1), current.ScanLine(kHeight - 1), dest.Stride() * kHeight), 0);
    BlendBitmaps(dest, next, 100);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            EXPECT_EQ(std::memcmp(dest.ScanLine(y) + x * 4, next.ScanLine(y) + x * 4, 3), 0);
            EXPECT_EQ(dest.ScanLine(y)[x * 4 + 3], 0x11 + x);
        }
}

// Releasing the saver object at any moment of a cross-fade, stopped first or
// not, waits for its worker: nothing is shown afterwards, and the sanitizer
// builds see no use after free and no race.
TEST(SaverCrossFadeRelease, ReleasesAtRandomMomentsWaitForTheWorker) {
    memory_registry::Clear();
    PhotoModule photos;
    photos.AddNumberedGreys(32, 24);
    MemoryWindow window(Rect(0, 0, 32, 24));
    RecordingPresenter presenter;
    std::mt19937 random(2024);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        auto saver = std::make_unique<T_SSZovFree>();
        saver->SetPresenter(presenter);
        saver->SetWindow(window.Handle());
        saver->LoadImagePair(1, 2);
        saver->SetFadeDelay(int(random() % 3));
        saver->StartTransition();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        if (random() % 4 != 0) saver->StopTransition();
        saver.reset();
        const std::size_t shown = presenter.Count();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(presenter.Count(), shown) << "a frame after the release";
    }
}

// The saver object lends its composed pair and its window: the worker's
// frames go from photograph 1 to photograph 2 in the saver's window, and
// composing again waits for the worker instead of writing under it.
TEST(SaverCrossFadeRelease, SaverLendsItsPairAndWindowAndComposesOnlyAfterTheWorker) {
    memory_registry::Clear();
    PhotoModule photos;
    photos.AddNumberedGreys(32, 24);
    MemoryWindow window(Rect(10, 10, 42, 34));
    RecordingPresenter presenter;
    T_SSZovFree saver;
    saver.SetPresenter(presenter);
    saver.SetWindow(window.Handle());
    saver.LoadImagePair(1, 2);
    saver.SetFadeDelay(1);
    saver.StartTransition();
    saver.AdvanceImage();  // composes (1, 2) again once the worker has let go
    EXPECT_FALSE(saver.Transitioning());
    const std::vector<ShownFrame> frames = presenter.Frames();
    ASSERT_EQ(frames.size(), 20u);
    for (const ShownFrame& frame : frames) {
        EXPECT_EQ(frame.Window, window.Handle());
        EXPECT_EQ(frame.Area, Rect(0, 0, 32, 24));
    }
    const TBitmap& next = saver.NextBitmap();
    const std::uint8_t* last = frames.back().Pixels.data();
    const std::uint8_t* expected = next.ScanLine(next.Height() - 1);
    for (std::size_t i = 0; i < frames.back().Pixels.size(); i += 4)
        ASSERT_EQ(std::memcmp(last + i, expected + i, 3), 0) << "pixel " << i / 4;
    EXPECT_EQ(PhotoNumberShown(saver.CurrentBitmap()), 1);
}

}  // namespace
