// The configuration dialog's real windows under Wine: the buttons' looks read
// back from what their paint routine draws through GDI.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "RecordingOwner.h"
#include "WallpaperTestSupport.h"
#include "forms/controls/Drawing.h"
#include "forms/uConfig.h"
#include "forms/win32/ControlWindow.h"
#include "platform/BmpFile.h"
#include "platform/lang/LangManager.h"
#include "platform/win32/Bitmap.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32.h"

namespace {

HWND HandleOf(TWinControl& control) { return dynamic_cast<TCustomForm&>(*control.Window()).Handle(); }

void Pump(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    MSG msg;
    while (GetTickCount() < end) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
}

// The user's input, as the system hands it to a window.
void Click(HWND window, int x, int y) {
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void Key(HWND window, UINT key) {
    SendMessageA(window, WM_KEYDOWN, key, 1);
    SendMessageA(window, WM_KEYUP, key, LPARAM(0xC0000001));
}

void Type(HWND window, const std::string& text) {
    for (const char c : text) SendMessageA(window, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
}

std::string WindowText(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The system edit field inside the spin edit's window.
HWND EditOf(TSpinEdit& spin) { return FindWindowExA(HandleOf(spin), nullptr, "EDIT", nullptr); }

// Clicks the tab of `page` in the page control's window.
void ClickTab(TJvgPageControl& pages, TTabSheet& page) {
    const std::vector<TTabSheet*> all = pages.Pages();
    const TRect tab = pages.TabRects()[std::size_t(std::find(all.begin(), all.end(), &page) - all.begin())];
    Click(HandleOf(pages), (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
}

// The settings value as the registry holds it, or nullopt.
std::optional<DWORD> StoredDword(const char* name) {
    win32::RegKey key;
    DWORD type = 0, value = 0, size = sizeof value;
    if (key.Open(HKEY_CURRENT_USER, T_SSZovFree::kSettingsKey, KEY_READ) != ERROR_SUCCESS ||
        key.QueryValue(name, &type, &value, &size) != ERROR_SUCCESS || type != REG_DWORD)
        return std::nullopt;
    return value;
}

// What the control's window paints, through WM_PRINTCLIENT into a bitmap.
struct Painted {
    int Width = 0;
    std::vector<TColor> Pixels;
    int Height() const { return Width ? int(Pixels.size()) / Width : 0; }
    TColor At(int x, int y) const { return Pixels[std::size_t(y * Width + x)]; }
    int Count(TColor colour) const { return int(std::count(Pixels.begin(), Pixels.end(), colour)); }
};

Painted Print(TWinControl& control) {
    RECT client;
    GetClientRect(HandleOf(control), &client);
    TBitmap bitmap;
    bitmap.SetSize(client.right, client.bottom);
    {
        const win32::MemoryDC dc;
        const win32::Selection selected(dc.Handle(), DibHandle(bitmap));
        SendMessageA(HandleOf(control), WM_PRINTCLIENT, WPARAM(dc.Handle()), PRF_CLIENT);
        GdiFlush();
    }
    Painted painted{bitmap.Width(), {}};
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const std::uint8_t* p = bitmap.ScanLine(y) + 4 * x;
            painted.Pixels.push_back(RgbColor(p[2], p[1], p[0]));
        }
    return painted;
}

// The dialog in its real windows, shown; the answers of its OK button's
// paint handler are recorded.
struct ShownDialog {
    explicit ShownDialog(TFormOwner& owner) {
        auto dialog = std::make_unique<TfrmConfig>();
        config = dialog.get();
        const TAlPaintEvent handler = config->btnAcept->OnPaint;
        config->btnAcept->OnPaint = [this, handler](TComponent& sender, bool& next) {
            handler(sender, next);
            okAnswers.push_back(next);
        };
        window = std::make_unique<TFormWindow>(owner, std::move(dialog));
        // The pointer left over a button (by an earlier program) would make it hot.
        SetCursorPos(0, 0);
        window->Show();
        Pump(300);
    }

    TfrmConfig* config = nullptr;
    std::vector<bool> okAnswers;
    std::unique_ptr<TFormWindow> window;
};

class DialogWindow : public ::testing::Test {
protected:
    void SetUp() override {
        RegDeleteKeyA(HKEY_CURRENT_USER, T_SSZovFree::kSettingsKey);
        shown = std::make_unique<ShownDialog>(owner);
        config = shown->config;
    }
    void TearDown() override {
        shown.reset();
        LangManager().SelectLanguageIndex(0);
        RegDeleteKeyA(HKEY_CURRENT_USER, T_SSZovFree::kSettingsKey);
        EXPECT_EQ(owner.errors, std::vector<std::string>{});
    }

    HWND Handle() const { return shown->window->Handle(); }
    // Takes back the close that OK posts, so that the dialog serves another case.
    bool TakeClose() const {
        MSG msg;
        return PeekMessageA(&msg, Handle(), WM_CLOSE, WM_CLOSE, PM_REMOVE);
    }

    RecordingOwner owner;
    std::unique_ptr<ShownDialog> shown;
    TfrmConfig* config = nullptr;
};

constexpr TColor kDarkFace = RgbColor(0, 64, 121);
constexpr TColor kLightFace = RgbColor(206, 211, 231);

TEST_F(DialogWindow, FirstPaintingOfOkTurnsItDarkBlueWithAWhiteCaptionAndRepaintsOnce) {
    ASSERT_GE(shown->okAnswers.size(), 2u);
    EXPECT_FALSE(shown->okAnswers[0]);
    EXPECT_TRUE(shown->okAnswers[1]);
    for (std::size_t i = 2; i < shown->okAnswers.size(); ++i)
        EXPECT_TRUE(shown->okAnswers[i]) << i;  // never again a change
    const Painted ok = Print(*config->btnAcept);
    EXPECT_EQ(ok.At(10, 5), kDarkFace);
    EXPECT_GT(ok.Count(clWhite), 10);
    EXPECT_EQ(ok.Count(clBlack), 0);
}

TEST_F(DialogWindow, TheFocusedButtonHasATwoPixelFrameTheOthersOne) {
    ASSERT_EQ(config->ActiveControl(), config->btnCancel);
    const TColor border = RgbColor(156, 166, 198);
    const Painted cancel = Print(*config->btnCancel);
    EXPECT_EQ(cancel.At(0, 12), border);
    EXPECT_EQ(cancel.At(1, 12), border);
    EXPECT_EQ(cancel.At(2, 12), kDarkFace);
    const Painted ok = Print(*config->btnAcept);
    EXPECT_EQ(ok.At(0, 12), border);
    EXPECT_EQ(ok.At(1, 12), kDarkFace);
}

TEST_F(DialogWindow, HotThenPressedByTheMouseThenNormalAgain) {
    HWND ok = HandleOf(*config->btnAcept);
    SendMessageA(ok, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    Painted painted = Print(*config->btnAcept);
    EXPECT_EQ(painted.At(10, 5), kLightFace);
    EXPECT_GT(painted.Count(clBlack), 10);  // hot: a black caption
    EXPECT_EQ(painted.At(0, 0), RgbColor(8, 36, 107));
    SendMessageA(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    painted = Print(*config->btnAcept);
    EXPECT_EQ(painted.At(10, 5), kLightFace);
    EXPECT_GT(painted.Count(clWhite), 10);  // pressed wins over hot: white
    EXPECT_EQ(painted.Count(clBlack), 0);
    SendMessageA(ok, WM_LBUTTONUP, 0, MAKELPARAM(-20, -20));  // released outside: no click
    SendMessageA(ok, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Print(*config->btnAcept).At(10, 5), kDarkFace);
    Pump(100);
    HKEY key;
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, T_SSZovFree::kSettingsKey, 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST_F(DialogWindow, SpaceHoldsThePressedLookAndClicksOnRelease) {
    config->btnAcept->SetFocus();
    HWND ok = HandleOf(*config->btnAcept);
    SendMessageA(ok, WM_KEYDOWN, VK_SPACE, 0);
    const Painted held = Print(*config->btnAcept);
    EXPECT_EQ(held.At(10, 5), kLightFace);
    EXPECT_GT(held.Count(clWhite), 10);
    HKEY key;
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, T_SSZovFree::kSettingsKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    SendMessageA(ok, WM_KEYUP, VK_SPACE, 0);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, T_SSZovFree::kSettingsKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(DialogWindow, TheDisabledWallpaperButtonKeepsItsLookUnderTheMouse) {
    HWND button = HandleOf(*config->btnSetWallpaper);
    EXPECT_FALSE(IsWindowEnabled(button));
    SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    const Painted painted = Print(*config->btnSetWallpaper);
    EXPECT_EQ(painted.At(3, 3), RgbColor(234, 233, 225));
    EXPECT_EQ(painted.At(0, 0), RgbColor(201, 199, 186));
    EXPECT_GT(painted.Count(clGray), 10);
    // A thumbnail click enables it in the normal look.
    config->prSelectImage(*config->img02);
    EXPECT_TRUE(IsWindowEnabled(button));
    SendMessageA(button, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Print(*config->btnSetWallpaper).At(3, 3), kLightFace);
}

TEST_F(DialogWindow, ClickingSpanishRetitlesTheWindowAndEveryCaptionAtOnceAndClearsTheInfoLine) {
    // lblInfo's prompt is white text on the images page.
    const TRect info = config->lblInfo->BoundsRect();
    const auto infoWhite = [&] {
        const Painted page = Print(*config->tabImg);
        int white = 0;
        for (int y = info.Top; y < info.Bottom; ++y)
            for (int x = info.Left; x < info.Right; ++x) white += page.At(x, y) == clWhite;
        return white;
    };
    ASSERT_GT(infoWhite(), 20);
    ClickTab(*config->pgcOp, *config->tabConfig);
    Click(HandleOf(*config->radSpanish), 5, 8);
    EXPECT_EQ(WindowText(Handle()), "Pradelia 01");
    EXPECT_EQ(WindowText(HandleOf(*config->tabImg)), "Im\xE1genes");
    EXPECT_EQ(WindowText(HandleOf(*config->tabConfig)), "Configuraci\xF3n");
    EXPECT_EQ(WindowText(HandleOf(*config->gbxLang)), "Idioma");
    EXPECT_EQ(WindowText(HandleOf(*config->radOpFit)), "Ajustar tama\xF1o a pantalla");
    EXPECT_EQ(WindowText(HandleOf(*config->btnSetWallpaper)), "&Colocar imagen como papel tapiz");
    EXPECT_EQ(WindowText(HandleOf(*config->btnCancel)), "&Cancelar");
    EXPECT_EQ(WindowText(HandleOf(*config->btnAcept)), "&Aceptar");
    EXPECT_EQ(infoWhite(), 0);
    EXPECT_EQ(StoredDword("Language"), std::nullopt);  // nothing stored before OK
    Click(HandleOf(*config->radEnlish), 5, 8);
    EXPECT_EQ(WindowText(Handle()), "Veridane 01");
    EXPECT_EQ(WindowText(HandleOf(*config->btnAcept)), "&Ok");
}

// One dialog for the whole table: each case types into the real edit field,
// steps by the spin buttons or the arrow keys, then clicks OK.
TEST_F(DialogWindow, DisplayTimeTypedOrSteppedThenOkSavesWithinItsLimits) {
    enum class Step { None, UpButton, DownButton, UpKey, DownKey };
    const struct {
        const char* Typed;
        Step Then;
        const char* Shown;
        const char* ShownAfterOk;
        DWORD Saved;
    } cases[] = {
        {"5", Step::None, "5", "10", 10},           {"", Step::None, "", "", 10},
        {"1x2", Step::None, "12", "12", 12},  // a letter is refused
        {"999", Step::UpButton, "999", "999", 999}, {"999", Step::UpKey, "999", "999", 999},
        {"10", Step::DownButton, "10", "10", 10},   {"10", Step::DownKey, "10", "10", 10},
        {"", Step::UpButton, "11", "11", 11},       {"", Step::UpKey, "11", "11", 11},
        {"50", Step::DownButton, "49", "49", 49},   {"50", Step::DownKey, "49", "49", 49},
    };
    ClickTab(*config->pgcOp, *config->tabConfig);
    HWND spin = HandleOf(*config->txtImgWait);
    HWND edit = EditOf(*config->txtImgWait);
    ASSERT_NE(edit, nullptr);
    RECT size;
    GetClientRect(spin, &size);
    const int buttons = size.right - TSpinEdit::kButtonWidth / 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.Typed + "\", step " + std::to_string(int(c.Then)));
        Click(edit, 3, 3);
        ASSERT_EQ(GetFocus(), edit);
        Key(edit, VK_END);
        Type(edit, "\b\b\b");
        Type(edit, c.Typed);
        switch (c.Then) {
            case Step::None: break;
            case Step::UpButton: Click(spin, buttons, 4); break;
            case Step::DownButton: Click(spin, buttons, size.bottom - 4); break;
            case Step::UpKey: Key(edit, VK_UP); break;
            case Step::DownKey: Key(edit, VK_DOWN); break;
        }
        EXPECT_EQ(WindowText(edit), c.Shown);
        Click(HandleOf(*config->btnAcept), 5, 5);
        EXPECT_EQ(WindowText(edit), c.ShownAfterOk);
        EXPECT_EQ(StoredDword("Image time view"), c.Saved);
        EXPECT_TRUE(TakeClose());
        RegDeleteKeyA(HKEY_CURRENT_USER, T_SSZovFree::kSettingsKey);
    }
}

// Whether a radio button's window shows the dot of its mark, in the form's blue.
bool ShowsChecked(TALRadioButton& radio) {
    const TColor dot = RgbColor(0, 78, 152);
    const Painted painted = Print(radio);
    const TColor centre = painted.At(kRadioMarkSize / 2, (painted.Height() - kRadioMarkSize) / 2 + kRadioMarkSize / 2);
    EXPECT_TRUE(centre == clWhite || centre == dot) << radio.Name();
    return centre == dot;
}

// The dialog's windows, created but never shown: nothing is activated, so
// each case's dialog comes and goes quickly.
// Whether the display-time field's edit field answered to its own window
// procedure when its parent, and it with it, was destroyed.
HWND gEditField = nullptr;
bool gEditFieldWasItsOwn = false;

LRESULT CALLBACK NoteTheEditFieldsProcedure(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_DESTROYWND && HWND(wParam) == GetParent(gEditField))
        gEditFieldWasItsOwn =
            GetWindowLongPtrA(gEditField, GWLP_WNDPROC) == LONG_PTR(GetClassLongPtrA(gEditField, GCLP_WNDPROC));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The dialog's end destroys the edit field's messages with it: by then none
// of them reaches the dialog's objects, which are going.
TEST_F(DialogWindow, TheEditFieldIsItsOwnAgainBeforeItIsDestroyed) {
    gEditField = EditOf(*config->txtImgWait);
    ASSERT_NE(gEditField, nullptr);
    ASSERT_NE(GetWindowLongPtrA(gEditField, GWLP_WNDPROC), LONG_PTR(GetClassLongPtrA(gEditField, GCLP_WNDPROC)));
    const HHOOK hook = SetWindowsHookExA(WH_CBT, NoteTheEditFieldsProcedure, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    shown.reset();
    UnhookWindowsHookEx(hook);
    EXPECT_TRUE(gEditFieldWasItsOwn);
}

TEST(DialogSettingsShown, TheRealControlsShowTheStoredSettingsLimited) {
    const struct {
        bool KeyExists;
        DWORD Time;
        DWORD ViewType;
        const char* Shown;
        const char* Checked;
    } cases[] = {
        {false, 0, 0, "10", "radOpFit"},
        {true, 5, 0, "10", "radOpOriginal"},
        {true, 5000, 1, "999", "radOpScale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.KeyExists ? std::to_string(c.Time) : std::string("no key"));
        RegDeleteKeyA(HKEY_CURRENT_USER, T_SSZovFree::kSettingsKey);
        if (c.KeyExists) {
            win32::RegKey key;
            ASSERT_EQ(key.Create(HKEY_CURRENT_USER, T_SSZovFree::kSettingsKey, KEY_ALL_ACCESS), ERROR_SUCCESS);
            const DWORD language = 0;
            key.SetValue("Image time view", REG_DWORD, &c.Time, sizeof c.Time);
            key.SetValue("View Type", REG_DWORD, &c.ViewType, sizeof c.ViewType);
            key.SetValue("Language", REG_DWORD, &language, sizeof language);
        }
        RecordingOwner owner;
        auto dialog = std::make_unique<TfrmConfig>();
        TfrmConfig& d = *dialog;
        const TFormWindow window(owner, std::move(dialog));
        EXPECT_EQ(WindowText(window.Handle()), "Veridane 01");
        EXPECT_EQ(WindowText(HandleOf(*d.radEnlish)), "English");
        EXPECT_TRUE(ShowsChecked(*d.radEnlish));
        EXPECT_FALSE(ShowsChecked(*d.radSpanish));
        for (TALRadioButton* radio : {d.radOpOriginal, d.radOpScale, d.radOpFit})
            EXPECT_EQ(ShowsChecked(*radio), radio->Name() == c.Checked) << radio->Name();
        EXPECT_EQ(WindowText(HandleOf(*d.radOpFit)), "Fit image to screen size");
        EXPECT_EQ(WindowText(EditOf(*d.txtImgWait)), c.Shown);
        EXPECT_EQ(owner.errors, std::vector<std::string>{});
        EXPECT_EQ(StoredDword("View Type").has_value(), c.KeyExists);
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, T_SSZovFree::kSettingsKey);
}

// Each channel of the frame's drawing mixed half and half with what lies
// beneath, rounded down.
TColor HalfAndHalf(TColor drawn, TColor beneath) {
    TColor mixed = 0;
    for (const int shift : {0, 8, 16}) mixed |= ((drawn >> shift & 0xFF) + (beneath >> shift & 0xFF)) / 2 << shift;
    return mixed;
}

// The smallest rectangle holding every pixel of `painted` that differs from `colour`.
TRect BoundsOfAllBut(const Painted& painted, TColor colour, int fromX, int toX) {
    TRect r{toX, painted.Height(), fromX, 0};
    for (int y = 0; y < painted.Height(); ++y)
        for (int x = fromX; x < toX; ++x)
            if (painted.At(x, y) != colour)
                r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
    return r;
}

TEST_F(DialogWindow, Img09ClickedAfterScrollingShowsTheFrameOverItTwoPixelsLower) {
    HWND row = HandleOf(*config->sclImgs);
    for (int i = 0; i < 60; ++i) SendMessageA(row, WM_HSCROLL, SB_LINERIGHT, 0);
    ASSERT_EQ(GetScrollPos(row, SB_HORZ), 600);
    const int left = 893 - 600;  // img09 in the scrolled row
    const Painted before = Print(*config->sclImgs);
    // Between img08 and img09 the box shows its own colour.
    const TColor background = before.At(left - 3, 50);
    const TRect thumbnail = BoundsOfAllBut(before, background, left - 5, left + 110);
    ASSERT_EQ(thumbnail, Rect(left, 5, left + 105, 90));

    Click(row, left + 50, 40);
    EXPECT_EQ(config->SelectedImage(), 9);
    const Painted after = Print(*config->sclImgs);
    // Every pixel as the frame over img09, two pixels lower, shows it: a
    // 7-pixel black outline and a white inside mixed with what lies beneath.
    const TRect frame = Rect(left, 7, left + 105, 92);
    int wrong = 0;
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width; ++x) {
            TColor expected = before.At(x, y);
            if (x >= frame.Left && x < frame.Right && y >= frame.Top && y < frame.Bottom) {
                const bool outline =
                    x < frame.Left + 7 || x >= frame.Right - 7 || y < frame.Top + 7 || y >= frame.Bottom - 7;
                expected = HalfAndHalf(outline ? clBlack : clWhite, expected);
            }
            wrong += after.At(x, y) != expected;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(after.At(left + 50, 91), before.At(left + 50, 91));  // the frame's bottom, below the picture
    EXPECT_TRUE(IsWindowEnabled(HandleOf(*config->btnSetWallpaper)));
}

// Moved to a display of another DPI, the dialog takes the rectangle the
// system suggests and lays out its windows again: the child windows, the
// edit field's font, the scroll bar's range and the pictures; back at 96 DPI
// every one is where it was.
TEST_F(DialogWindow, WmDpiChangedRescalesTheWindowsIntoTheSuggestedRectangleAndBack) {
    RECT window, client;
    GetWindowRect(Handle(), &window);
    GetClientRect(Handle(), &client);
    ASSERT_EQ(client.right, 450);
    ASSERT_EQ(client.bottom, 354);
    const int frameWidth = window.right - window.left - client.right;
    const int frameHeight = window.bottom - window.top - client.bottom;
    const struct {
        int Dpi;
        SIZE Client;
        TRect Cancel;
        int EditFontHeight;
        UINT RowPage;
        int RowMax;
        int Thumbnail;
    } cases[] = {
        {144, {675, 531}, Rect(563, 492, 676, 530), -17, 652, 1663, 158},
        {96, {450, 354}, Rect(375, 328, 450, 353), -11, 434, 1108, 105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Dpi);
        RECT suggested{window.left + 10, window.top + 20, window.left + 10 + c.Client.cx + frameWidth,
                       window.top + 20 + c.Client.cy + frameHeight};
        SendMessageA(Handle(), WM_DPICHANGED, MAKEWPARAM(c.Dpi, c.Dpi), LPARAM(&suggested));
        EXPECT_EQ(config->PixelsPerInch(), c.Dpi);
        RECT now;
        GetWindowRect(Handle(), &now);
        EXPECT_TRUE(EqualRect(&now, &suggested));
        GetClientRect(Handle(), &client);
        EXPECT_EQ(client.right, c.Client.cx);
        EXPECT_EQ(client.bottom, c.Client.cy);

        RECT cancel;
        GetWindowRect(HandleOf(*config->btnCancel), &cancel);
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&cancel), 2);
        EXPECT_EQ(Rect(cancel.left, cancel.top, cancel.right, cancel.bottom), c.Cancel);

        const auto font = HFONT(SendMessageA(EditOf(*config->txtImgWait), WM_GETFONT, 0, 0));
        LOGFONTA description{};
        ASSERT_TRUE(GetObjectA(font, sizeof description, &description));
        EXPECT_EQ(description.lfHeight, c.EditFontHeight);

        SCROLLINFO row{};
        row.cbSize = sizeof row;
        row.fMask = SIF_ALL;
        GetScrollInfo(HandleOf(*config->sclImgs), SB_HORZ, &row);
        EXPECT_EQ(row.nPage, c.RowPage);
        EXPECT_EQ(row.nMax, c.RowMax);

        // img01 painted at its scaled size: the box's colour begins after it.
        const Painted painted = Print(*config->sclImgs);
        const TColor background = painted.At(2, 50);
        EXPECT_NE(painted.At(config->img01->Left() + c.Thumbnail - 1, 50), background);
        EXPECT_EQ(painted.At(config->img01->Left() + c.Thumbnail, 50), background);
    }
}

// The wallpaper button on the real windows: the dialog's photograph 8,
// exported beside this test program, becomes the wallpaper.
using namespace wallpaper_test;

class DialogWallpaper : public WallpaperFixture {
protected:
    void SetUp() override {
        WallpaperFixture::SetUp();
        DeleteFileA(Exported().c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, T_SSZovFree::kSettingsKey);
        shown = std::make_unique<ShownDialog>(owner);
        config = shown->config;
    }
    void TearDown() override {
        shown.reset();
        DeleteFileA(Exported().c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, T_SSZovFree::kSettingsKey);
        WallpaperFixture::TearDown();
    }
    static std::string Exported() { return TestBinaryFolder() + "Vd1img08.bmp"; }

    RecordingOwner owner;
    std::unique_ptr<ShownDialog> shown;
    TfrmConfig* config = nullptr;
};

TEST_F(DialogWallpaper, AThumbnailClickEnablesTheButtonWhoseClickExportsIt) {
    HWND button = HandleOf(*config->btnSetWallpaper);
    EXPECT_FALSE(IsWindowEnabled(button));
    HWND row = HandleOf(*config->sclImgs);
    SendMessageA(row, WM_HSCROLL, SB_RIGHT, 0);
    TImage& thumbnail = *config->img08;
    ASSERT_LT(thumbnail.Left(), config->sclImgs->ClientRect().Width() - 20) << "img08 not scrolled into view";
    Click(row, thumbnail.Left() + 20, thumbnail.Top() + 20);
    EXPECT_EQ(config->SelectedImage(), 8);
    ASSERT_TRUE(IsWindowEnabled(button));
    EXPECT_EQ(StoredWallpaper(), kSentinel);

    Click(button, 5, 5);
    EXPECT_EQ(owner.errors, std::vector<std::string>{});
    EXPECT_EQ(config->lblInfo->Caption(), "Ready.");
    const std::string path = Exported();
    ASSERT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << "no " << path;
    const std::vector<std::uint8_t> file = FileBytes(path);
    ASSERT_EQ(file.size(), kBmpHeadersSize + 3600u * 710u);
    EXPECT_EQ(Get32(file, 18), 1200u);
    EXPECT_EQ(Get32(file, 22), 710u);
    EXPECT_EQ(file[28], 24);
    EXPECT_EQ(StoredWallpaper(), path);
    EXPECT_EQ(ReportedWallpaper(), path);
}

}  // namespace
