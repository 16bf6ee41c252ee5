// The full-screen window's handlers on its real stored form, natively, over
// an in-memory window: creation, the first activation and paint, the timer,
// the input rules, the password check and the pointer's display count.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "forms/uPrin.h"
#include "platform/Registry.h"
#include "platform/Window.h"
#include "platform/memory/Desktop.h"
#include "platform/memory/Display.h"
#include "platform/memory/Library.h"
#include "platform/memory/Registry.h"
#include "platform/memory/Screen.h"
#include "platform/memory/System.h"
#include "tests/core/LangTestSupport.h"
#include "tests/core/MemoryFormWindow.h"
#include "tests/core/SaverTestSupport.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr TPoint kStart{400, 300};
const std::string kSystemDir = "C:\\windows\\system32";

std::vector<std::uint8_t> Dword(std::int32_t value) {
    std::vector<std::uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

class FullScreen : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        memory_system::SetCommandLine("Veridane01.scr /s");
        memory_system::SetSystemDirectory(kSystemDir);
        memory_display::SetMonitors({Rect(0, 0, kWidth, kHeight)});
        memory_display::SetPointerPosition(kStart);
        photos.AddNumberedGreys(64, 48);
        photos.Add("TFRM_SSVIEW", ReadGenerated("TFRM_SSVIEW.bin"));
    }
    void TearDown() override {
        window.reset();
        form.reset();
        Reset();
    }
    static void Reset() {
        memory_registry::Clear();
        memory_library::Clear();
        memory_desktop::Reset();
        memory_screen::Reset();
        memory_display::Reset();
    }

    // The system's screen-saver password, checked by a library that answers
    // `answer` and notes the owner window of each check.
    void UsePassword(std::int32_t answer) {
        memory_registry::SetValue("Control Panel\\Desktop", "ScreenSaveUsePassword", kRegDword, Dword(1));
        memory_library::Library library;
        library.windowEntries["VerifyScreenSavePwd"] = [this, answer](WindowHandle owner) {
            checks.push_back(owner);
            return answer;
        };
        memory_library::InstallFile(kSystemDir + "\\PASSWORD.CPL", library);
    }

    Tfrm_ssView& Create() {
        form = std::make_unique<Tfrm_ssView>();
        return *form;
    }
    MemoryFormWindow& Attach() {
        window = std::make_unique<MemoryFormWindow>(*form);
        return *window;
    }
    // As the system shows it: created, given its window, activated, painted.
    Tfrm_ssView& Shown() {
        Create();
        Attach();
        form->Activate();
        form->PaintItself();
        return *form;
    }
    int Terminations() const { return memory_desktop::Recorded().Terminations; }

    saver_test::PhotoModule photos;
    std::vector<WindowHandle> checks;
    std::unique_ptr<Tfrm_ssView> form;
    std::unique_ptr<MemoryFormWindow> window;
};

TEST_F(FullScreen, CreationHidesThePointerCoversTheScreenAndLeavesTheTimerOff) {
    Tfrm_ssView& f = Create();
    EXPECT_EQ(memory_screen::CursorCount(), -1);
    EXPECT_EQ(f.BoundsRect(), Rect(0, 0, kWidth, kHeight));
    EXPECT_EQ(f.BorderStyle(), TFormBorderStyle::bsNone);
    EXPECT_EQ(f.Color(), clBlack);
    EXPECT_TRUE(f.PaintsItself());
    EXPECT_FALSE(f.tmrEspera->Enabled());
    EXPECT_EQ(f.tmrEspera->Interval(), 100u);
    EXPECT_EQ(Attach().Timers.size(), 0u);
    EXPECT_TRUE(memory_desktop::Recorded().ErrorReports.empty());
}

TEST_F(FullScreen, FirstActivationComposesAndStartsTheTimerFirstPaintShowsPhotographOne) {
    Create();
    MemoryFormWindow& w = Attach();
    form->Activate();
    EXPECT_EQ(w.TopmostRequests, 1);
    EXPECT_EQ(w.Timers, (std::map<unsigned, unsigned>{{form->tmrEspera->Id(), 10000u}}));
    EXPECT_TRUE(w.Memory().Copies().empty()) << "the activation drew";

    form->PaintItself();
    std::vector<WindowCopy> copies = w.Memory().Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].Width, kWidth);
    EXPECT_EQ(copies[0].Height, kHeight);
    EXPECT_NEAR(copies[0].Pixel(kWidth / 2, kHeight / 2)[1], saver_test::PhotoGrey(1), 3);

    // Later activations (after the password dialog) do nothing; a later
    // paint shows photograph 1 again, over whatever the system erased.
    form->Activate();
    form->PaintItself();
    EXPECT_EQ(w.TopmostRequests, 1);
    EXPECT_EQ(w.Timers.size(), 1u);
    copies = w.Memory().Copies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[1].Pixels, copies[0].Pixels);
}

TEST_F(FullScreen, TheTimersIntervalIsTheDisplayTimeInMillisecondsReadUnsigned) {
    const struct {
        std::int32_t Seconds;
        std::map<unsigned, unsigned> Running;  // by interval; none for 0
    } cases[] = {{10, {{1, 10000u}}}, {999, {{1, 999000u}}}, {0, {}}, {-1, {{1, 0xFFFFFC18u}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Seconds);
        memory_registry::SetValue(T_SSZovFree::kSettingsKey, "Image time view", kRegDword, Dword(c.Seconds));
        Create();
        MemoryFormWindow& w = Attach();
        form->Activate();
        std::map<unsigned, unsigned> running;
        for (const auto& timer : w.Timers) running[timer.first == form->tmrEspera->Id() ? 1 : 0] = timer.second;
        EXPECT_EQ(running, c.Running);
        EXPECT_EQ(form->tmrEspera->Enabled(), true);
        window.reset();
        form.reset();
    }
}

TEST_F(FullScreen, ATickStartsACrossFadeFromTheWorker) {
    Shown();
    form->Timer(form->tmrEspera->Id());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool fromWorker = false;
    while (!fromWorker && std::chrono::steady_clock::now() < deadline) {
        for (const WindowCopy& copy : window->Memory().Copies())
            fromWorker = fromWorker || copy.Thread != std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(fromWorker) << "no cross-fade frame arrived";
}

// Each input on a fresh, shown window whose password check refuses: whether
// it asked the check.
struct InputCase {
    const char* What;
    std::function<void(Tfrm_ssView&)> Give;
    bool Asks;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.What; }

// As the window hands a key on: to the form's dialog keys first, then the form.
void Key(Tfrm_ssView& f, int key, TShiftState shift = 0) {
    if (!f.DialogKey(key, shift)) f.KeyDown(key, shift);
}
void Type(Tfrm_ssView& f, char16_t character) { f.CharacterTyped(f, character); }
void Press(Tfrm_ssView& f, int key, char16_t character, TShiftState shift = 0) {
    Key(f, key, shift);
    Type(f, character);
}
void MoveTo(Tfrm_ssView& f, int x, int y) { f.WindowMouseMove(0, x, y); }

const InputCase kInputs[] = {
    {"30 right and 30 down", [](Tfrm_ssView& f) { MoveTo(f, 430, 330); }, false},
    {"30 left and 30 up", [](Tfrm_ssView& f) { MoveTo(f, 370, 270); }, false},
    {"20 away and back, many times",
     [](Tfrm_ssView& f) {
         for (int i = 0; i < 50; ++i) MoveTo(f, i % 2 ? 400 : 420, i % 2 ? 300 : 320);
     },
     false},
    {"31 right", [](Tfrm_ssView& f) { MoveTo(f, 431, 300); }, true},
    {"31 down", [](Tfrm_ssView& f) { MoveTo(f, 400, 331); }, true},
    {"31 left", [](Tfrm_ssView& f) { MoveTo(f, 369, 300); }, true},
    {"31 up", [](Tfrm_ssView& f) { MoveTo(f, 400, 269); }, true},
    {"slow drift: 31 right in steps of one",
     [](Tfrm_ssView& f) {
         for (int x = 401; x <= 431; ++x) MoveTo(f, x, 300);
     },
     true},
    {"a letter", [](Tfrm_ssView& f) { Press(f, 'A', u'a'); }, true},
    {"Escape", [](Tfrm_ssView& f) { Press(f, vkEscape, 27); }, true},
    {"Enter", [](Tfrm_ssView& f) { Press(f, vkReturn, 13); }, true},
    {"space", [](Tfrm_ssView& f) { Press(f, vkSpace, u' '); }, true},
    {"Backspace", [](Tfrm_ssView& f) { Press(f, vkBack, 8); }, true},
    {"Tab", [](Tfrm_ssView& f) { Press(f, vkTab, u'\t'); }, false},
    {"Shift+Tab", [](Tfrm_ssView& f) { Press(f, vkTab, u'\t', ssShift); }, false},
    {"Ctrl+I, a Tab character of another key", [](Tfrm_ssView& f) { Press(f, 'I', u'\t', ssCtrl); }, true},
    {"a function key", [](Tfrm_ssView& f) { Key(f, 116); }, false},
    {"a cursor key", [](Tfrm_ssView& f) { Key(f, 37); }, false},
    {"Shift alone", [](Tfrm_ssView& f) { Key(f, 16, ssShift); }, false},
    {"the left button", [](Tfrm_ssView& f) { f.WindowMouseDown(TMouseButton::mbLeft, ssLeft, 5, 5); }, true},
    {"the right button", [](Tfrm_ssView& f) { f.WindowMouseDown(TMouseButton::mbRight, ssRight, 5, 5); }, true},
    {"the middle button", [](Tfrm_ssView& f) { f.WindowMouseDown(TMouseButton::mbMiddle, ssMiddle, 5, 5); }, true},
    {"a double click", [](Tfrm_ssView& f) { f.WindowMouseDown(TMouseButton::mbLeft, ssLeft | ssDouble, 5, 5); }, true},
};

class FullScreenInput : public FullScreen, public ::testing::WithParamInterface<InputCase> {};

TEST_P(FullScreenInput, AsksThePasswordCheckOnlyForQualifyingInput) {
    UsePassword(0);
    GetParam().Give(Shown());
    EXPECT_EQ(checks.size(), GetParam().Asks ? 1u : 0u);
    EXPECT_EQ(Terminations(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, FullScreenInput, ::testing::ValuesIn(kInputs));

TEST_F(FullScreen, ARefusedCheckLeavesTheShowRunningAndTheNextInputAsksAgain) {
    UsePassword(0);
    Tfrm_ssView& f = Shown();
    Press(f, 'A', u'a');
    f.WindowMouseDown(TMouseButton::mbLeft, ssLeft, 1, 1);
    EXPECT_EQ(checks, (std::vector<WindowHandle>{window->SystemWindow(), window->SystemWindow()}));
    EXPECT_EQ(Terminations(), 0);
    EXPECT_EQ(window->Timers.size(), 1u);
}

TEST_F(FullScreen, AnAgreeingCheckOrNoPasswordEndsTheApplication) {
    UsePassword(1);
    Press(Shown(), 'A', u'a');
    EXPECT_EQ(checks.size(), 1u);
    EXPECT_EQ(Terminations(), 1);
    window.reset();
    form.reset();

    memory_registry::Clear();  // no password
    memory_desktop::Reset();
    MoveTo(Shown(), 0, 0);
    EXPECT_EQ(checks.size(), 1u);
    EXPECT_EQ(Terminations(), 1);
}

// Several monitors: a primary, a head left of it a little lower, and a
// portrait head above; the virtual screen begins at (-200, -300).
const std::vector<TRect> kMonitors = {Rect(0, 0, kWidth, kHeight), Rect(-200, 40, 0, 190), Rect(60, -300, 210, 0)};
constexpr TPoint kOrigin{-200, -300};

// The copies that arrived since `from`, and where.
std::vector<WindowCopy> CopiesSince(const MemoryFormWindow& w, std::size_t from) {
    const std::vector<WindowCopy> all = w.Memory().Copies();
    return {all.begin() + std::ptrdiff_t(std::min(from, all.size())), all.end()};
}

void ExpectPhotographOnEveryMonitor(const std::vector<WindowCopy>& copies, const std::vector<TRect>& monitors,
                                    TPoint origin, int photograph) {
    ASSERT_EQ(copies.size(), monitors.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE("monitor " + std::to_string(i));
        EXPECT_EQ(copies[i].X, monitors[i].Left - origin.X);
        EXPECT_EQ(copies[i].Y, monitors[i].Top - origin.Y);
        EXPECT_EQ(copies[i].Width, monitors[i].Width());
        EXPECT_EQ(copies[i].Height, monitors[i].Height());
        EXPECT_NEAR(copies[i].Pixel(copies[i].Width / 2, copies[i].Height / 2)[1], saver_test::PhotoGrey(photograph),
                    3);
    }
}

TEST_F(FullScreen, OneWindowCoversEveryMonitorAndShowsEachItsOwnFrames) {
    memory_display::SetMonitors(kMonitors);
    Tfrm_ssView& f = Create();
    EXPECT_EQ(f.BoundsRect(), Rect(-200, -300, kWidth, kHeight));
    Attach();
    f.Activate();
    f.PaintItself();
    ExpectPhotographOnEveryMonitor(window->Memory().Copies(), kMonitors, kOrigin, 1);
}

// Pointer messages come in the window's client coordinates, which begin at
// the virtual screen's corner; the start stands on the screen.
TEST_F(FullScreen, InputOnAHeadAtNegativeCoordinatesIsMeasuredOnTheScreen) {
    memory_display::SetMonitors(kMonitors);
    memory_display::SetPointerPosition(TPoint{-100, 100});  // on the left head
    UsePassword(0);
    Tfrm_ssView& f = Shown();
    const auto at = [](int x, int y) { return TPoint{x - kOrigin.X, y - kOrigin.Y}; };
    for (const TPoint p : {at(-100, 100), at(-80, 100), at(-120, 120), at(-70, 130), at(-100, 100)})
        MoveTo(f, p.X, p.Y);
    EXPECT_TRUE(checks.empty()) << "a move within 30 pixels asked";
    MoveTo(f, at(-69, 100).X, at(-69, 100).Y);
    EXPECT_EQ(checks.size(), 1u);
    f.WindowMouseDown(TMouseButton::mbLeft, ssLeft, at(-150, 60).X, at(-150, 60).Y);
    EXPECT_EQ(checks.size(), 2u);
}

// A system that cannot say where the pointer stood: the first message sets
// the start instead of the origin.
TEST_F(FullScreen, WithoutAStartPositionTheFirstPointerMessageIsTheStart) {
    memory_display::SetPointerPosition(std::nullopt);
    UsePassword(0);
    Tfrm_ssView& f = Shown();
    MoveTo(f, 200, 150);
    MoveTo(f, 230, 180);
    EXPECT_TRUE(checks.empty());
    MoveTo(f, 200, 181);
    EXPECT_EQ(checks.size(), 1u);
}

// WM_DISPLAYCHANGE, and a tick for systems that send none: the window
// covers the monitors as they are now and each shows photograph 1 again at
// its new size; nothing changes while the monitors stay as they were. A tick
// that follows a change starts no cross-fade; the next one does.
TEST_F(FullScreen, TheWindowAndTheFramesFollowAChangeOfTheMonitors) {
    Tfrm_ssView& f = Shown();
    std::size_t before = window->Memory().Copies().size();
    f.DisplayChanged();
    EXPECT_EQ(window->Memory().Copies().size(), before) << "composed again without a change";

    memory_display::SetMonitors(kMonitors);
    f.DisplayChanged();
    EXPECT_EQ(f.BoundsRect(), Rect(-200, -300, kWidth, kHeight));
    EXPECT_EQ(WindowRect(window->SystemWindow()), Rect(-200, -300, kWidth, kHeight));
    ExpectPhotographOnEveryMonitor(CopiesSince(*window, before), kMonitors, kOrigin, 1);

    // The primary turned to portrait, the left head gone.
    const std::vector<TRect> turned = {Rect(0, 0, kHeight, kWidth)};
    memory_display::SetMonitors(turned);
    before = window->Memory().Copies().size();
    f.Timer(f.tmrEspera->Id());
    EXPECT_EQ(f.BoundsRect(), Rect(0, 0, kHeight, kWidth));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ExpectPhotographOnEveryMonitor(CopiesSince(*window, before), turned, TPoint{}, 1);
    EXPECT_TRUE(f.tmrEspera->Enabled());
    f.Timer(f.tmrEspera->Id());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (window->Memory().Copies().size() < before + 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(window->Memory().Copies().size(), before + 2) << "no cross-fade after the change";
}

// A paint after a cross-fade shows the photograph it faded in, not the
// black that the system erased nor the photograph before.
TEST_F(FullScreen, APaintAfterACrossFadeShowsThePhotographFadedIn) {
    Tfrm_ssView& f = Shown();
    f.Timer(f.tmrEspera->Id());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (window->Memory().Copies().size() < 21 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(window->Memory().Copies().size(), 21u) << "the cross-fade did not show its twenty frames";
    const std::size_t before = window->Memory().Copies().size();
    f.PaintItself();
    ExpectPhotographOnEveryMonitor(CopiesSince(*window, before), {Rect(0, 0, kWidth, kHeight)}, TPoint{}, 2);
}

// Another program taking the foreground is input: the password check, then
// the end; refused, the window takes the foreground and the topmost place back.
TEST_F(FullScreen, LosingTheActivationToAnotherProgramAsksThePasswordCheck) {
    const struct {
        const char* What;
        int Password;  // -1: none enabled; else the check's answer
        std::size_t Checks;
        int Terminations;
        int Retaken;  // foreground and topmost requests after the first activation's
    } cases[] = {{"no password", -1, 0, 1, 0}, {"agreed", 1, 1, 1, 0}, {"refused", 0, 1, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Reset();
        checks.clear();
        if (c.Password >= 0) UsePassword(c.Password);
        Shown();
        form->Deactivate();
        EXPECT_EQ(checks.size(), c.Checks);
        for (WindowHandle owner : checks) EXPECT_EQ(owner, window->SystemWindow());
        EXPECT_EQ(Terminations(), c.Terminations);
        EXPECT_EQ(window->ForegroundRequests, c.Retaken);
        EXPECT_EQ(window->TopmostRequests, 1 + c.Retaken);
        EXPECT_EQ(window->Timers.size(), 1u) << "the show stopped";
        window.reset();
        form.reset();
    }
}

// The password dialog takes the activation while it is up, and the user may
// switch to another program meanwhile: neither asks a second time, nor does
// input that reaches the window then.
TEST_F(FullScreen, WhileTheCheckRunsNeitherDeactivationNorInputAsksAgain) {
    memory_registry::SetValue("Control Panel\\Desktop", "ScreenSaveUsePassword", kRegDword, Dword(1));
    memory_library::Library library;
    library.windowEntries["VerifyScreenSavePwd"] = [this](WindowHandle owner) {
        checks.push_back(owner);
        form->Deactivate();
        Press(*form, 'A', u'a');
        return 0;
    };
    memory_library::InstallFile(kSystemDir + "\\PASSWORD.CPL", library);
    Shown();
    form->Deactivate();
    EXPECT_EQ(checks.size(), 1u);
    EXPECT_EQ(window->ForegroundRequests, 1);
    EXPECT_EQ(Terminations(), 0);
    // The check over, the next loss of activation asks again.
    form->Deactivate();
    EXPECT_EQ(checks.size(), 2u);
}

// A check that ends in an error lets the next input ask again.
TEST_F(FullScreen, ACheckEndingInAnErrorLetsTheNextInputAskAgain) {
    memory_registry::SetValue("Control Panel\\Desktop", "ScreenSaveUsePassword", kRegDword, Dword(1));
    memory_library::Library library;
    library.windowEntries["VerifyScreenSavePwd"] = [this](WindowHandle owner) -> std::int32_t {
        checks.push_back(owner);
        if (checks.size() == 1) throw std::runtime_error("the check failed");
        return 1;
    };
    memory_library::InstallFile(kSystemDir + "\\PASSWORD.CPL", library);
    Shown();
    EXPECT_THROW(form->Deactivate(), std::runtime_error);
    Press(*form, 'A', u'a');
    EXPECT_EQ(checks.size(), 2u);
    EXPECT_EQ(Terminations(), 1);
}

// Lowered once at creation, raised once by the close query and once at the end.
TEST_F(FullScreen, ThePointersDisplayCount) {
    Shown();
    EXPECT_EQ(memory_screen::CursorCount(), -1);
    EXPECT_TRUE(form->CloseQuery());
    EXPECT_EQ(memory_screen::CursorCount(), 0);
    window.reset();
    form.reset();
    EXPECT_EQ(memory_screen::CursorCount(), 1);

    memory_screen::Reset();
    Shown();
    window.reset();
    form.reset();
    EXPECT_EQ(memory_screen::CursorCount(), 0);
}

// A saver object that cannot be built: reported, and input still asks the
// check before the saver ends.
TEST_F(FullScreen, WithoutItsSaverObjectTheWindowStillAsksBeforeEnding) {
    memory_registry::SetValue(T_SSZovFree::kSettingsKey, "Language", kRegSz, {'1', 0});
    UsePassword(0);
    Tfrm_ssView& f = Shown();
    EXPECT_EQ(memory_desktop::Recorded().ErrorReports, std::vector<std::string>{"Invalid data type for 'Language'"});
    EXPECT_EQ(window->Timers.size(), 0u);
    Press(f, 'A', u'a');
    EXPECT_EQ(checks, std::vector<WindowHandle>{window->SystemWindow()});
    EXPECT_EQ(Terminations(), 0);
}

// What OnCreate throws is reported, whatever it is; a Halt ends the start.
TEST(FormCreation, ErrorsOfOnCreateGoToTheStandardReportAndAHaltPassesOn) {
    memory_desktop::Reset();
    TForm form;
    form.OnCreate = [](TComponent&) { throw std::runtime_error("List index out of bounds (5)"); };
    form.DoCreate();
    form.OnCreate = [](TComponent&) { throw 42; };
    form.DoCreate();
    EXPECT_EQ(memory_desktop::Recorded().ErrorReports,
              (std::vector<std::string>{"List index out of bounds (5)", "Unknown error"}));
    form.OnCreate = [](TComponent&) { Halt(3); };
    try {
        form.DoCreate();
        ADD_FAILURE() << "the Halt was taken";
    } catch (const EHalt& halt) {
        EXPECT_EQ(halt.exitCode, 3);
    }
    EXPECT_EQ(memory_desktop::Recorded().ErrorReports.size(), 2u);
    memory_desktop::Reset();
}

// The form's timers run on its window while it has one.
TEST(FormTimers, StartWithTheWindowAndStopWithoutIt) {
    TForm form;
    TTimer timer(form);
    timer.SetInterval(50);
    {
        MemoryFormWindow window(form);
        EXPECT_EQ(window.Timers, (std::map<unsigned, unsigned>{{timer.Id(), 50u}}));
        timer.SetEnabled(false);
        EXPECT_TRUE(window.Timers.empty());
        timer.SetEnabled(true);
        timer.SetInterval(0);
        EXPECT_TRUE(window.Timers.empty());
        timer.SetInterval(70);
        int ticks = 0;
        timer.OnTimer = [&](TComponent& sender) {
            EXPECT_EQ(&sender, &timer);
            ++ticks;
        };
        form.Timer(timer.Id());
        form.Timer(timer.Id() + 1);
        EXPECT_EQ(ticks, 1);
        MemoryFormWindow next(form);
        EXPECT_TRUE(window.Timers.empty());
        EXPECT_EQ(next.Timers, (std::map<unsigned, unsigned>{{timer.Id(), 70u}}));
    }
    EXPECT_EQ(form.Window(), nullptr);
}

// While the report of a failed tick is up, that timer's ticks are dropped (a
// handler that keeps failing would stack a box every interval); a timer whose
// last tick went well ticks on, and once the report is answered the failing
// one is tried again.
TEST(FormTimers, TicksOfAFailedTimerAreDroppedWhileItsErrorReportIsUp) {
    memory_desktop::Reset();
    TForm form;
    TTimer failing(form), healthy(form);
    int failingRuns = 0, healthyRuns = 0;
    failing.OnTimer = [&](TComponent&) {
        ++failingRuns;
        throw std::runtime_error("tick failed");
    };
    healthy.OnTimer = [&](TComponent&) { ++healthyRuns; };
    EXPECT_THROW(form.Timer(failing.Id()), std::runtime_error);
    memory_desktop::SetErrorReportShown(true);
    form.Timer(failing.Id());
    form.Timer(failing.Id());
    form.Timer(healthy.Id());
    EXPECT_EQ(failingRuns, 1);
    EXPECT_EQ(healthyRuns, 1);
    memory_desktop::SetErrorReportShown(false);
    EXPECT_THROW(form.Timer(failing.Id()), std::runtime_error);
    EXPECT_EQ(failingRuns, 2);
    // Recovered, it ticks under a report again.
    failing.OnTimer = [&](TComponent&) { ++failingRuns; };
    form.Timer(failing.Id());
    memory_desktop::SetErrorReportShown(true);
    form.Timer(failing.Id());
    EXPECT_EQ(failingRuns, 4);
    memory_desktop::Reset();
}

// A timer that the system cannot give raises, and is no timer of the form's
// afterwards: the form never reaches it again.
TEST(FormTimers, ATimerTheWindowRefusesRaisesAndLeavesNothingBehind) {
    TForm form;
    MemoryFormWindow window(form);
    window.TimersAvailable = false;
    EXPECT_EQ(MessageOf<Exception>([&] { auto refused = std::make_unique<TTimer>(form); }),
              "Not enough timers available");
    EXPECT_TRUE(window.Timers.empty());
    window.TimersAvailable = true;
    TTimer kept(form);
    form.SetFormWindow(nullptr);
    form.SetFormWindow(&window);
    EXPECT_EQ(window.Timers, (std::map<unsigned, unsigned>{{kept.Id(), 1000u}}));
}

}  // namespace
