// The application object: main window, message loop, standard error report.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <thread>

#include "ChildProcess.h"
#include "platform/win32/Application.h"
#include "platform/win32/Form.h"

namespace {

constexpr UINT kThrowMessage = WM_APP + 1;
constexpr UINT kAfterErrorMessage = WM_APP + 2;

class ProbeForm : public TCustomForm {
public:
    explicit ProbeForm(const char* errorText = "") : FErrorText(errorText) {
        CreateHandle("probe", WS_OVERLAPPEDWINDOW, 0, 0, 0, 200, 100);
    }
    bool Shown() const { return IsWindowVisible(Handle()) != FALSE; }
    int handledAfterError = 0;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kThrowMessage) throw std::runtime_error(FErrorText);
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

class StandardErrorReport : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(StandardErrorReport, ShowsTextWithPeriodTitledAndTheLoopGoesOn) {
    TApplication application;
    application.SetTitle("Veridane 01");
    auto* form = application.CreateForm<ProbeForm>(GetParam().thrown);

    // The watcher answers the report, then asks the form for one more message
    // (which ends the loop) to show that the loop went on after the error.
    MessageBoxSeen seen;
    HWND window = form->Handle();
    std::thread watcher([&seen, window] {
        for (int i = 0; i < 200; ++i, Sleep(50))
            if (HWND box = FindMessageBox(GetCurrentProcessId())) {
                seen = AnswerMessageBox(box);
                break;
            }
        PostMessageA(window, kAfterErrorMessage, 0, 0);
    });
    PostMessageA(window, kThrowMessage, 0, 0);
    application.Run();
    watcher.join();

    EXPECT_EQ(seen.caption, "Veridane 01");
    EXPECT_EQ(seen.text, GetParam().shown);
    EXPECT_EQ(form->handledAfterError, 1);
}

INSTANTIATE_TEST_SUITE_P(Texts, StandardErrorReport,
                         ::testing::Values(ErrorCase{"Failed to set data for 'Language'",
                                                     "Failed to set data for 'Language'."},
                                           ErrorCase{"Ready.", "Ready."}));

}  // namespace
