// The timer component on a form's real window: period, switching off, merged
// ticks, errors of its handler, and its stored properties.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "PumpFor.h"
#include "RecordingOwner.h"
#include "forms/controls/Timer.h"
#include "forms/win32/ControlWindow.h"
#include "platform/win32/Application.h"

namespace {

class TimerTest : public ::testing::Test {
protected:
    RecordingOwner owner;
    TFormWindow window{owner, std::make_unique<TForm>()};
    TTimer timer{window.Form()};
    int ticks = 0;
    void SetUp() override {
        timer.SetEnabled(false);
        timer.OnTimer = [this](TComponent& sender) {
            EXPECT_EQ(&sender, &timer);
            ++ticks;
        };
    }
};

TEST_F(TimerTest, FiresEveryIntervalWhileEnabled) {
    timer.SetInterval(50);
    timer.SetEnabled(true);
    PumpFor(1000);
    EXPECT_GE(ticks, 3);
    EXPECT_LE(ticks, 21);  // the interval is kept, not the system's shortest
    timer.SetEnabled(false);
    const int before = ticks;
    PumpFor(300);
    EXPECT_EQ(ticks, before);
}

TEST_F(TimerTest, StartsDisabledWhenTheFormSaysSoAndIntervalZeroNeverFires) {
    timer.SetInterval(20);
    PumpFor(200);
    EXPECT_EQ(ticks, 0);
    timer.SetInterval(0);
    timer.SetEnabled(true);
    PumpFor(300);
    EXPECT_EQ(ticks, 0);
}

TEST_F(TimerTest, TicksDueWhileTheThreadIsBusyMergeIntoOne) {
    timer.SetInterval(20);
    timer.SetEnabled(true);
    Sleep(500);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, ErrorOfTheHandlerGoesToTheOwnerAndTheTimerGoesOn) {
    timer.OnTimer = [this](TComponent&) {
        if (++ticks == 1) throw std::runtime_error("tick failed");
    };
    timer.SetInterval(30);
    timer.SetEnabled(true);
    PumpFor(400);
    EXPECT_EQ(owner.errors, std::vector<std::string>{"tick failed"});
    EXPECT_GE(ticks, 3);
}

// A tick handler that keeps failing, in the application's loop: one error
// box at a time; the ticks that come while it is up are dropped, and once it
// is answered the next failure shows the next box. A helper thread finds each
// box, looks for twenty intervals, and answers it.
TEST(TimerErrorReport, AHandlerThatKeepsFailingShowsOneBoxAtATime) {
    TApplication application;
    application.SetTitle("Veridane 01");
    TFormWindow* window = application.CreateForm<TFormWindow>(std::make_unique<TForm>());
    const HWND hwnd = window->Handle();
    TTimer timer(window->Form());
    std::atomic<int> runs{0};
    std::atomic<bool> failing{true};
    timer.OnTimer = [&](TComponent&) {
        if (!failing) return Application->Terminate();
        // A few failures at most, so that boxes stacked one on another (the
        // fault this catches) stay few enough to answer.
        if (++runs <= 4) throw std::runtime_error("tick failed");
    };
    timer.SetInterval(30);

    struct BoxSeen {
        int boxesUp;
        int runsWhileUp;
        MessageBoxSeen box;
    };
    std::vector<BoxSeen> seen;
    const DWORD process = GetCurrentProcessId();
    std::thread helper([&] {
        for (int n = 0; n < 2; ++n) {
            HWND box = nullptr;
            for (int i = 0; i < 200 && !box; ++i, Sleep(25)) box = FindMessageBox(process);
            if (!box) break;
            const int before = runs;
            Sleep(600);
            const int boxesUp = CountMessageBoxes(process);
            const int runsWhileUp = runs - before;
            if (n == 1) failing = false;
            seen.push_back({boxesUp, runsWhileUp, AnswerMessageBox(box)});
            for (int i = 0; i < 200 && IsWindow(box); ++i) Sleep(25);
        }
        // However it went, the loop ends: every box left is answered.
        failing = false;
        for (int i = 0; i < 400; ++i, Sleep(25))
            if (HWND box = FindMessageBox(process))
                AnswerMessageBox(box);
            else if (i > 20)
                break;
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
    });
    application.Run();
    helper.join();

    ASSERT_EQ(seen.size(), 2u);
    for (const BoxSeen& s : seen) {
        EXPECT_EQ(s.boxesUp, 1);
        EXPECT_EQ(s.runsWhileUp, 0);
        EXPECT_EQ(s.box.caption, "Veridane 01");
        EXPECT_EQ(s.box.text, "tick failed.");
    }
    EXPECT_EQ(runs, 2);
}

TEST_F(TimerTest, StoredPropertiesSetIntervalEnabledAndHandler) {
    EXPECT_TRUE(timer.SetStoredProperty("Interval", TFormValue::Int(100)));
    EXPECT_TRUE(timer.SetStoredProperty("Enabled", TFormValue::Boolean(true)));
    EXPECT_TRUE(timer.SetStoredProperty("Tag", TFormValue::Int(7)));
    EXPECT_FALSE(timer.SetStoredProperty("Caption", TFormValue::String("x")));
    EXPECT_EQ(timer.Interval(), 100u);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Tag(), 7);
    int stored = 0;
    EXPECT_TRUE(timer.SetStoredEvent("OnTimer", TNotifyEvent([&](TComponent&) { ++stored; })));
    PumpFor(350);
    EXPECT_GE(stored, 2);
    EXPECT_EQ(ticks, 0);
}

TEST_F(TimerTest, IntervalBeyondTheSystemsMaximumIsTakenWithoutFiring) {
    timer.SetInterval(0xFFFFFC18u);  // a display time of -1 second
    timer.SetEnabled(true);
    EXPECT_EQ(timer.Interval(), 0xFFFFFC18u);
    PumpFor(200);
    EXPECT_EQ(ticks, 0);
}

}  // namespace
