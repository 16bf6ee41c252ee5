// The application object: main window, message loop, standard error report.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "ChildProcess.h"
#include "platform/win32/Application.h"
#include "platform/win32/Form.h"
#include "platform/win32/SystemError.h"

namespace {

constexpr UINT kThrowMessage = WM_APP + 1;
constexpr UINT kAfterErrorMessage = WM_APP + 2;
constexpr UINT kThrowOtherMessage = WM_APP + 3;  // throws an object that is no std::exception
constexpr UINT kHaltMessage = WM_APP + 4;        // Halt(wParam)

class ProbeForm : public TCustomForm {
public:
    explicit ProbeForm(TFormOwner& owner, const char* errorText = "", HWND parent = nullptr)
        : TCustomForm(owner), FErrorText(errorText) {
        CreateHandle("probe", parent ? WS_CHILD : WS_OVERLAPPEDWINDOW, 0, 0, 0, 200, 100, parent);
    }
    bool Shown() const { return IsWindowVisible(Handle()) != FALSE; }
    int handledAfterError = 0;
    int handledAfterHalt = 0;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kThrowMessage) throw std::runtime_error(FErrorText);
        if (message == kThrowOtherMessage) throw 42;
        if (message == kHaltMessage) {
            if (handledAfterHalt++ == 0) Halt(int(wParam));
            return 0;
        }
        if (message == kAfterErrorMessage) {
            ++handledAfterError;
            Application->Terminate();
            return 0;
        }
        return TCustomForm::WndProc(message, wParam, lParam);
    }

private:
    const char* FErrorText;
};

TEST(Application, RunReturnsAtOnceWithoutAMainWindow) {
    TApplication application;
    const DWORD start = GetTickCount();
    application.Run();
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_EQ(application.MainForm(), nullptr);
}

TEST(Application, FirstCreatedFormIsTheMainWindowAndRunShowsIt) {
    TApplication application;
    auto* first = application.CreateForm<ProbeForm>();
    auto* second = application.CreateForm<ProbeForm>();
    EXPECT_EQ(application.MainForm(), first);
    EXPECT_FALSE(first->Shown());
    PostMessageA(first->Handle(), kAfterErrorMessage, 0, 0);
    application.Run();
    EXPECT_TRUE(first->Shown());
    EXPECT_FALSE(second->Shown());
    EXPECT_TRUE(application.Terminated());
}

TEST(Application, ClosingTheMainWindowEndsTheLoop) {
    TApplication application;
    auto* form = application.CreateForm<ProbeForm>();
    form->Close();
    application.Run();
    EXPECT_EQ(application.MainForm(), nullptr);
}

struct ErrorCase {
    const char* thrown;
    const char* shown;
};

// Posts `message` to the form and runs the loop while a watcher answers the
// report, then asks the form for one more message (which ends the loop) to
// show that the loop went on after the error.
MessageBoxSeen RunThroughReport(TApplication& application, ProbeForm& form, UINT message) {
    MessageBoxSeen seen;
    HWND window = form.Handle();
    std::thread watcher([&seen, window] {
        for (int i = 0; i < 200; ++i, Sleep(50))
            if (HWND box = FindMessageBox(GetCurrentProcessId())) {
                seen = AnswerMessageBox(box);
                break;
            }
        PostMessageA(window, kAfterErrorMessage, 0, 0);
    });
    PostMessageA(window, message, 0, 0);
    application.Run();
    watcher.join();
    return seen;
}

class StandardErrorReport : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(StandardErrorReport, ShowsTextWithPeriodTitledAndTheLoopGoesOn) {
    TApplication application;
    application.SetTitle("Veridane 01");
    auto* form = application.CreateForm<ProbeForm>(GetParam().thrown);
    const MessageBoxSeen seen = RunThroughReport(application, *form, kThrowMessage);
    EXPECT_EQ(seen.caption, "Veridane 01");
    EXPECT_EQ(seen.text, GetParam().shown);
    EXPECT_EQ(form->handledAfterError, 1);
}

INSTANTIATE_TEST_SUITE_P(Texts, StandardErrorReport,
                         ::testing::Values(ErrorCase{"Failed to set data for 'Language'",
                                                     "Failed to set data for 'Language'."},
                                           ErrorCase{"Ready.", "Ready."}));

// Unwinding through the system's message dispatch is undefined on 32-bit
// Windows: nothing a handler throws may get there.
TEST(Application, AnythingElseAHandlerThrowsIsReportedAndTheLoopGoesOn) {
    TApplication application;
    application.SetTitle("Veridane 01");
    auto* form = application.CreateForm<ProbeForm>();
    const MessageBoxSeen seen = RunThroughReport(application, *form, kThrowOtherMessage);
    EXPECT_EQ(seen.caption, "Veridane 01");
    EXPECT_EQ(seen.text, "Unknown error.");
    EXPECT_EQ(form->handledAfterError, 1);
}

TEST(Application, HaltInAHandlerEndsTheLoopAndLeavesRunWithItsCode) {
    TApplication application;
    auto* form = application.CreateForm<ProbeForm>();
    // Behind the Halt: a second one, whose code must not win, and a message the ended loop never handles.
    PostMessageA(form->Handle(), kHaltMessage, 3, 0);
    PostMessageA(form->Handle(), kHaltMessage, 9, 0);
    PostMessageA(form->Handle(), kAfterErrorMessage, 0, 0);
    try {
        application.Run();
        ADD_FAILURE() << "Run returned";
    } catch (const EHalt& halt) {
        EXPECT_EQ(halt.exitCode, 3);
    }
    EXPECT_TRUE(application.Terminated());
    EXPECT_EQ(form->handledAfterError, 0);
    EXPECT_EQ(form->handledAfterHalt, 1);
    EXPECT_EQ(FindMessageBox(GetCurrentProcessId()), nullptr) << "a Halt is no error to report";
}

TEST(Application, HaltInAHandlerLeavesProcessMessagesWithItsCode) {
    TApplication application;
    auto* form = application.CreateForm<ProbeForm>();
    PostMessageA(form->Handle(), kHaltMessage, 5, 0);
    PostMessageA(form->Handle(), kAfterErrorMessage, 0, 0);
    try {
        application.ProcessMessages();
        ADD_FAILURE() << "ProcessMessages returned";
    } catch (const EHalt& halt) {
        EXPECT_EQ(halt.exitCode, 5);
    }
    EXPECT_EQ(form->handledAfterError, 0);
}

TEST(Application, AWindowTheSystemRefusesRaisesWithTheClassAndTheReason) {
    TApplication application;
    const HWND noWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0000));
    try {
        application.CreateForm<ProbeForm>("", noWindow);
        ADD_FAILURE() << "created";
    } catch (const ECreateWindowError& error) {
        const std::string text = error.what();
        EXPECT_EQ(text.find("Cannot create window of class TVeridaneForm. "), 0u) << text;
        EXPECT_EQ(text.substr(text.find(". ") + 2), SystemErrorMessage(ERROR_INVALID_WINDOW_HANDLE)) << text;
    }
    EXPECT_EQ(application.MainForm(), nullptr);
}

}  // namespace
