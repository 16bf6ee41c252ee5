// A form's real window under Wine: the messages it turns into the form's
// events, and the painting of a form that paints itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "RecordingOwner.h"
#include "forms/controls/StdControls.h"
#include "forms/controls/Timer.h"
#include "forms/win32/ControlWindow.h"
#include "platform/Bitmap.h"
#include "platform/win32/Bitmap.h"
#include "platform/win32/Handles.h"
#include "tests/support/SurfaceFixtures.h"

namespace {

void Pump(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    MSG msg;
    do {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    } while (GetTickCount() < end);
}

// A borderless form that notes its events in order.
std::unique_ptr<TForm> RecordingForm(std::vector<std::string>& events, int width, int height) {
    auto form = std::make_unique<TForm>();
    form->SetStoredProperty("BorderStyle", TFormValue::Ident("bsNone"));
    form->SetBounds(0, 0, width, height);
    form->OnActivate = [&events](TComponent&) { events.push_back("activate"); };
    form->OnPaint = [&events](TComponent&) { events.push_back("paint"); };
    form->OnKeyPress = [&events](TComponent&, char16_t& key) { events.push_back("key " + std::to_string(int(key))); };
    form->OnMouseDown = [&events](TComponent&, TMouseButton button, TShiftState shift, int x, int y) {
        events.push_back("down " + std::to_string(int(button)) + " " + std::to_string(shift) + " " + std::to_string(x) +
                         "," + std::to_string(y));
    };
    form->OnMouseMove = [&events](TComponent&, TShiftState shift, int x, int y) {
        events.push_back("move " + std::to_string(shift) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    return form;
}

std::string Shifted(TShiftState shift) { return std::to_string(int(shift)); }

TEST(FormWindow, TurnsKeysCharactersAndThePointerIntoTheFormsEvents) {
    RecordingOwner owner;
    std::vector<std::string> events;
    TFormWindow window(owner, RecordingForm(events, 200, 100));
    const HWND hwnd = window.Handle();
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0);

    // The Tab key's character belongs to the focus movement; a Tab of another key is a character.
    SendMessageA(hwnd, WM_KEYDOWN, VK_TAB, 1);
    SendMessageA(hwnd, WM_CHAR, '\t', 1);
    SendMessageA(hwnd, WM_KEYDOWN, VK_F5, 1);
    SendMessageA(hwnd, WM_KEYDOWN, 'I', 1);
    SendMessageA(hwnd, WM_CHAR, '\t', 1);
    SendMessageA(hwnd, WM_CHAR, 0xE9, 1);  // an 8-bit character
    SendMessageA(hwnd, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(7, 8));
    SendMessageA(hwnd, WM_MBUTTONDBLCLK, MK_MBUTTON, MAKELPARAM(1, 2));
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(-5, 40));
    EXPECT_EQ(events, (std::vector<std::string>{"key 9", "key 233", "down 1 " + Shifted(ssRight | ssShift) + " 7,8",
                                                "down 2 " + Shifted(ssMiddle | ssDouble) + " 1,2",
                                                "down 0 " + Shifted(ssLeft) + " 3,4", "move 0 -5,40"}));
    EXPECT_TRUE(owner.errors.empty());
}

// A form that counts what its window says of the monitors.
class DisplayWatchingForm : public TForm {
public:
    void DisplayChanged() override { ++Changes; }
    int Changes = 0;
};

// WM_DISPLAYCHANGE and a changed work area reach the form; other setting
// changes do not. The window goes where the form says, left of and above
// the origin too, as a monitor there puts it.
TEST(FormWindow, TellsTheFormOfDisplayChangesAndLiesWhereTheFormSays) {
    RecordingOwner owner;
    auto watching = std::make_unique<DisplayWatchingForm>();
    DisplayWatchingForm& form = *watching;
    form.SetStoredProperty("BorderStyle", TFormValue::Ident("bsNone"));
    form.SetBounds(-300, -200, 500, 400);
    TFormWindow window(owner, std::move(watching));
    RECT r;
    ASSERT_TRUE(GetWindowRect(window.Handle(), &r));
    EXPECT_EQ(r.left, -300);
    EXPECT_EQ(r.top, -200);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 200);

    SendMessageA(window.Handle(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
    SendMessageA(window.Handle(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    SendMessageA(window.Handle(), WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
    EXPECT_EQ(form.Changes, 2);
    EXPECT_TRUE(owner.errors.empty());
}

TEST(FormWindow, ACloseThatTheFormRefusesLeavesTheWindow) {
    RecordingOwner owner;
    std::vector<std::string> events;
    TFormWindow window(owner, RecordingForm(events, 50, 50));
    bool allow = false;
    int asked = 0;
    window.Form().OnCloseQuery = [&](TComponent&, bool& canClose) {
        ++asked;
        canClose = allow;
    };
    EXPECT_EQ(SendMessageA(window.Handle(), WM_QUERYENDSESSION, 0, 0), FALSE);
    SendMessageA(window.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window.Handle()));
    allow = true;
    EXPECT_EQ(SendMessageA(window.Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(asked, 3);
}

// Shown, the window is activated before it is first painted.
TEST(FormWindow, TheFirstActivationComesBeforeTheFirstPaint) {
    RecordingOwner owner;
    std::vector<std::string> events;
    TFormWindow window(owner, RecordingForm(events, 120, 80));
    window.Show();
    Pump(200);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "activate");
    EXPECT_EQ(events[1], "paint");
    EXPECT_EQ(GetFocus(), window.Handle());
}

// A top-level window of a thread of its own that takes the foreground, as
// another program's would; it goes when the object does.
class ForeignWindow {
public:
    ForeignWindow() : FThread([this] { Run(); }) {
        while (!FWindow) Sleep(5);
    }
    ~ForeignWindow() {
        PostMessageA(FWindow, WM_CLOSE, 0, 0);
        FThread.join();
    }
    HWND Handle() const { return FWindow; }

private:
    void Run() {
        HWND window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "foreign", WS_POPUP | WS_VISIBLE, 10, 10, 60, 40,
                                      nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        SetForegroundWindow(window);
        FWindow = window;
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == WM_CLOSE) break;
            DispatchMessageA(&msg);
        }
        DestroyWindow(window);
    }

    std::atomic<HWND> FWindow{nullptr};
    std::thread FThread;
};

// The activation taken by another thread's window (another program's, as the
// system sees it) reaches the form as its deactivation, once it has moved; a
// window of the form's own thread taking it (a dialog, a message box) does
// not. The form's window then takes the foreground back when asked.
TEST(FormWindow, ActivationThatLeavesTheThreadIsTheFormsDeactivation) {
    RecordingOwner owner;
    std::vector<std::string> events;
    TFormWindow window(owner, RecordingForm(events, 120, 80));
    HWND foreground = nullptr;
    window.Form().OnDeactivate = [&](TComponent&) {
        events.push_back("deactivate");
        foreground = GetForegroundWindow();
    };
    window.Show();
    Pump(200);
    ASSERT_EQ(GetForegroundWindow(), window.Handle());

    events.clear();
    {
        struct OwnedPopup {
            HWND handle;
            ~OwnedPopup() { DestroyWindow(handle); }
        } dialog{CreateWindowExA(0, "STATIC", "own", WS_POPUP | WS_VISIBLE, 80, 80, 60, 40, window.Handle(), nullptr,
                                 GetModuleHandleA(nullptr), nullptr)};
        SetForegroundWindow(dialog.handle);
        Pump(200);
        ASSERT_EQ(GetForegroundWindow(), dialog.handle);
        SetForegroundWindow(window.Handle());
        Pump(200);
    }
    EXPECT_EQ(std::count(events.begin(), events.end(), "deactivate"), 0) << "this thread's own window counted";
    events.clear();

    {
        const ForeignWindow foreign;
        Pump(300);
        EXPECT_EQ(events, std::vector<std::string>{"deactivate"});
        EXPECT_EQ(foreground, foreign.Handle()) << "the form heard of it before the activation had moved";
        window.TakeForeground();
        Pump(200);
        EXPECT_EQ(GetForegroundWindow(), window.Handle());
    }
    EXPECT_TRUE(owner.errors.empty());
}

// A form that paints itself gets the window's erase in its colour and then
// its OnPaint, and no surface of its client's size: its window here is one
// that no surface of this process could cover.
TEST(FormWindow, AFormThatPaintsItselfPaintsWithoutASurfaceOfItsSize) {
    constexpr int kSide = 30000;
    TBitmap probe;
    ASSERT_THROW(probe.SetSize(kSide, kSide), Exception);
    RecordingOwner owner;
    std::vector<std::string> events;
    TFormWindow window(owner, RecordingForm(events, kSide, kSide));
    window.Form().SetColor(RgbColor(10, 20, 30));
    RECT client;
    GetClientRect(window.Handle(), &client);
    ASSERT_EQ(client.right, kSide);
    ASSERT_EQ(client.bottom, kSide);

    TBitmap target;
    target.SetSize(4, 4);
    target.Canvas().Brush.SetColor(clWhite);
    target.Canvas().FillRect(Rect(0, 0, 4, 4));
    {
        const win32::MemoryDC dc;
        const win32::Selection selected(dc.Handle(), DibHandle(target));
        EXPECT_EQ(SendMessageA(window.Handle(), WM_ERASEBKGND, WPARAM(dc.Handle()), 0), 1);
        GdiFlush();
    }
    EXPECT_EQ(surface_test::PixelAt(target, 3, 3), RgbColor(10, 20, 30));
    SendMessageA(window.Handle(), WM_PAINT, 0, 0);
    EXPECT_EQ(events, std::vector<std::string>{"paint"});
    EXPECT_TRUE(owner.errors.empty()) << owner.errors.front();
}

// A form whose window cannot place its control.
class UnplaceableForm : public TForm {
public:
    explicit UnplaceableForm(int& ticks) : timer(std::make_unique<TTimer>(*this)) {
        timer->SetInterval(10);
        timer->OnTimer = [&ticks](TComponent&) { ++ticks; };
        InsertControl(std::make_unique<TGroupBox>());
    }
    TRect ClientRect() const override { throw std::runtime_error("no room"); }
    std::unique_ptr<TTimer> timer;
};

BOOL CALLBACK CountWindow(HWND, LPARAM counter) {
    ++*reinterpret_cast<int*>(counter);
    return TRUE;
}

int ThreadWindows() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, LPARAM(&count));
    return count;
}

TEST(FormWindow, AWindowThatFailsToComeUpLeavesNoWindowAndNoTimerBehind) {
    RecordingOwner owner;
    int ticks = 0;
    const int before = ThreadWindows();
    EXPECT_THROW(TFormWindow(owner, std::make_unique<UnplaceableForm>(ticks)), std::runtime_error);
    EXPECT_EQ(ThreadWindows(), before);
    Pump(100);
    EXPECT_EQ(ticks, 0);
}

}  // namespace
