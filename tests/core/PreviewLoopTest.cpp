#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "saver/PreviewLoop.h"

namespace {

// The host's window and a clock that moves only when the loop waits (or when
// a test step says the work took time).
struct ScriptedHost {
    bool exists = true;
    bool visible = true;
    std::uint32_t now = 0;
    // How far the clock moves for a wait of `ms` (a busy system oversleeps).
    std::function<std::uint32_t(std::uint32_t)> slept = [](std::uint32_t ms) { return ms; };
    // Runs after every wait, with the clock already moved.
    std::function<void()> afterWait;
    std::vector<std::uint32_t> waits;

    bool Exists() const { return exists; }
    bool Visible() const { return exists && visible; }
    std::uint32_t TickCount() const { return now; }
    void Wait(std::uint32_t ms) {
        waits.push_back(ms);
        now += slept(ms);
        if (afterWait) afterWait();
        if (waits.size() == 200'000u) {
            ADD_FAILURE() << "the loop does not end";
            exists = false;
        }
    }
};

// Records what the loop asks of the saver object, each call with the time.
struct RecordingSaver {
    explicit RecordingSaver(ScriptedHost& host) : host(host) {}
    ScriptedHost& host;
    TSettings settings{10, 0, 0};
    bool transitioning = false;
    std::vector<std::string> calls;
    std::vector<std::uint32_t> advancedAt;
    int viewTypeAtLoad = -1;
    std::function<void()> onAdvance;
    std::function<void()> onStart;

    const TSettings& Settings() const { return settings; }
    void SetSettings(const TSettings& s) { settings = s; }
    bool Transitioning() const { return transitioning; }
    void PrepareWindow() { calls.push_back("PrepareWindow"); }
    void LoadImagePair(int a, int b) {
        viewTypeAtLoad = settings.ViewType;
        calls.push_back("LoadImagePair " + std::to_string(a) + "," + std::to_string(b));
    }
    void ShowCurrentBitmap() { calls.push_back("ShowCurrentBitmap"); }
    void AdvanceImage() {
        calls.push_back("AdvanceImage");
        advancedAt.push_back(host.now);
        if (onAdvance) onAdvance();
    }
    void StartTransition() {
        calls.push_back("StartTransition");
        if (onStart) onStart();
    }
    void StopTransition() { calls.push_back("StopTransition"); }
};

using Calls = std::vector<std::string>;

// Hides the window once the clock reaches `when`.
std::function<void()> HideAt(ScriptedHost& host, std::uint32_t when) {
    return [&host, when] {
        if (host.now - when < 0x80000000u) host.visible = false;
    };
}

TEST(PreviewLoop, HandleNamingNoWindowEndsAtOnceWithoutTouchingTheSaver) {
    ScriptedHost host;
    host.exists = false;
    RecordingSaver saver(host);
    RunPreviewLoop(saver, host);
    EXPECT_TRUE(saver.calls.empty());
    EXPECT_TRUE(host.waits.empty());
}

TEST(PreviewLoop, HiddenWindowIsWaitedForThenFittedAndShown) {
    ScriptedHost host;
    host.visible = false;
    RecordingSaver saver(host);
    saver.settings.ViewType = 1;
    host.afterWait = [&] {
        if (host.now >= 400) host.visible = true;  // the host shows its window
        if (host.now >= 400 + 10'000 + 1) host.visible = false;
    };
    RunPreviewLoop(saver, host);
    EXPECT_EQ(saver.calls, (Calls{"PrepareWindow", "LoadImagePair 1,2", "ShowCurrentBitmap", "AdvanceImage",
                                  "StartTransition", "StopTransition"}));
    EXPECT_EQ(saver.viewTypeAtLoad, 2);
    EXPECT_EQ(saver.Settings().ViewType, 2);
    ASSERT_EQ(saver.advancedAt.size(), 1u);
    EXPECT_EQ(saver.advancedAt[0], 400u + 10'000u);
}

TEST(PreviewLoop, WindowDestroyedWhileHiddenEndsTheWait) {
    ScriptedHost host;
    host.visible = false;
    RecordingSaver saver(host);
    host.afterWait = [&] {
        if (host.now >= 1000) host.exists = false;
    };
    RunPreviewLoop(saver, host);
    EXPECT_TRUE(saver.calls.empty());
    EXPECT_EQ(host.now, 1000u);
}

TEST(PreviewLoop, WaitsSleepAtMostOnePollAndCountTheWholeDisplayTime) {
    ScriptedHost host;
    RecordingSaver saver(host);
    saver.settings.ImageTime = 3;
    host.afterWait = HideAt(host, 3 * 3000 + 20);
    RunPreviewLoop(saver, host);
    for (std::uint32_t ms : host.waits) {
        EXPECT_GT(ms, 0u);
        EXPECT_LE(ms, kPreviewPollMs);
    }
    EXPECT_EQ(saver.advancedAt, (std::vector<std::uint32_t>{3000, 6000, 9000}));
    EXPECT_EQ(saver.calls.back(), "StopTransition");
}

TEST(PreviewLoop, HidingDuringAWaitEndsWithinOnePollWithoutAnotherAdvance) {
    ScriptedHost host;
    RecordingSaver saver(host);
    host.afterWait = HideAt(host, 12'345);
    RunPreviewLoop(saver, host);
    EXPECT_EQ(saver.advancedAt, (std::vector<std::uint32_t>{10'000}));
    EXPECT_LE(host.now - 12'345, kPreviewPollMs);
    EXPECT_EQ(saver.calls.back(), "StopTransition");
}

TEST(PreviewLoop, ExpiryDuringACrossFadeIsDroppedAndAWholeWaitFollows) {
    ScriptedHost host;
    RecordingSaver saver(host);
    saver.settings.ImageTime = 2;
    // The first cross-fade outlasts the next display time; later ones are short.
    std::uint32_t fadeEnds = 0;
    saver.onStart = [&] {
        saver.transitioning = true;
        fadeEnds = host.now + (saver.advancedAt.size() == 1 ? 2500 : 500);
    };
    host.afterWait = [&] {
        if (saver.transitioning && host.now >= fadeEnds) saver.transitioning = false;
        HideAt(host, 9000)();
    };
    RunPreviewLoop(saver, host);
    EXPECT_EQ(saver.advancedAt, (std::vector<std::uint32_t>{2000, 6000, 8000}));
}

TEST(PreviewLoop, HiddenWhileComposingStartsNoCrossFade) {
    ScriptedHost host;
    RecordingSaver saver(host);
    saver.onAdvance = [&] { host.visible = false; };
    RunPreviewLoop(saver, host);
    EXPECT_EQ(saver.calls,
              (Calls{"PrepareWindow", "LoadImagePair 1,2", "ShowCurrentBitmap", "AdvanceImage", "StopTransition"}));
}

TEST(PreviewLoop, WrapOfTheTickCountDoesNotDisturbAWait) {
    ScriptedHost host;
    host.now = 0xFFFFFFFFu - 4000;
    RecordingSaver saver(host);
    host.afterWait = [&] {
        if (!saver.advancedAt.empty()) host.visible = false;
    };
    RunPreviewLoop(saver, host);
    ASSERT_EQ(saver.advancedAt.size(), 1u);
    EXPECT_EQ(saver.advancedAt[0], 0xFFFFFFFFu - 4000 + 10'000);  // wrapped past 0
}

TEST(PreviewLoop, ZeroDisplayTimeAdvancesAfterEveryCrossFadeWithoutWaiting) {
    ScriptedHost host;
    RecordingSaver saver(host);
    saver.settings.ImageTime = 0;
    saver.onAdvance = [&] {
        if (saver.advancedAt.size() == 3) host.visible = false;
    };
    RunPreviewLoop(saver, host);
    EXPECT_EQ(saver.advancedAt.size(), 3u);
    EXPECT_TRUE(host.waits.empty());
}

// The display time in 32 bits read unsigned, with the clock running in steps
// of an hour until the last hour, so that weeks pass quickly.
struct LongWaitCase {
    const char* name;
    std::int32_t imageTime;
    std::uint32_t expectedMs;
};

void PrintTo(const LongWaitCase& c, std::ostream* os) { *os << c.name; }

class PreviewLongWaits : public ::testing::TestWithParam<LongWaitCase> {};

TEST_P(PreviewLongWaits, FirstAdvanceComesAfterTheUnsignedProduct) {
    const LongWaitCase& c = GetParam();
    EXPECT_EQ(DisplayTimeMs(c.imageTime), c.expectedMs);
    ScriptedHost host;
    RecordingSaver saver(host);
    saver.settings.ImageTime = c.imageTime;
    const std::uint32_t lastHour = c.expectedMs - 3'600'000u;
    host.slept = [&host, lastHour](std::uint32_t ms) { return host.now < lastHour ? 3'600'000u : ms; };
    host.afterWait = [&] {
        if (!saver.advancedAt.empty()) host.visible = false;
    };
    RunPreviewLoop(saver, host);
    ASSERT_EQ(saver.advancedAt.size(), 1u);
    EXPECT_EQ(saver.advancedAt[0], c.expectedMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewLongWaits,
                         ::testing::Values(LongWaitCase{"MinusOneIsAbout50Days", -1, 4'294'966'296u},
                                           LongWaitCase{"ProductBeyond32BitsWraps", 5'000'000, 705'032'704u},
                                           LongWaitCase{"Largest", std::numeric_limits<std::int32_t>::max(),
                                                        4'294'966'296u}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
