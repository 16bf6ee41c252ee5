// The configuration dialog's real windows under Wine: the buttons' looks read
// back from what their paint routine draws through GDI.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "RecordingOwner.h"
#include "WallpaperTestSupport.h"
#include "forms/uConfig.h"
#include "platform/BmpFile.h"
#include "forms/win32/ControlWindow.h"
#include "platform/win32/Bitmap.h"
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

// What the control's window paints, through WM_PRINTCLIENT into a bitmap.
struct Painted {
    int Width = 0;
    std::vector<TColor> Pixels;
    TColor At(int x, int y) const { return Pixels[std::size_t(y * Width + x)]; }
    int Count(TColor colour) const { return int(std::count(Pixels.begin(), Pixels.end(), colour)); }
};

Painted Print(TWinControl& control) {
    TBitmap bitmap;
    bitmap.SetSize(control.Width(), control.Height());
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
        RegDeleteKeyA(HKEY_CURRENT_USER, T_SSZovFree::kSettingsKey);
        EXPECT_EQ(owner.errors, std::vector<std::string>{});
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
    for (std::size_t i = 2; i < shown->okAnswers.size(); ++i) EXPECT_TRUE(shown->okAnswers[i]) << i;  // never again a change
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

TEST_F(DialogWindow, SpanishRetitlesTheWindowAtOnce) {
    config->radSpanish->Click();
    char title[64] = {};
    GetWindowTextA(shown->window->Handle(), title, sizeof title);
    EXPECT_STREQ(title, "Pradelia 01");
    config->radEnlish->Click();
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

    static void Click(HWND window, int x, int y) {
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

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
