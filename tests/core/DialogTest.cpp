// The configuration dialog's handlers on its real stored form, natively.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "forms/ButtonLooks.h"
#include "forms/controls/Drawing.h"
#include "platform/BmpFile.h"
#include "platform/memory/DesktopWallpaper.h"
#include "platform/memory/System.h"
#include "tests/core/DialogFixture.h"

using namespace dialog_test;

namespace {

TEST_F(Dialog, WithoutAKeyShowsTheDefaultsAndSelectsNothing) {
    TfrmConfig& d = Open();
    EXPECT_EQ(d.Caption(), "Veridane 01");
    EXPECT_TRUE(d.radEnlish->Checked());
    EXPECT_FALSE(d.radSpanish->Checked());
    EXPECT_TRUE(d.radOpFit->Checked());
    EXPECT_FALSE(d.radOpScale->Checked());
    EXPECT_EQ(d.txtImgWait->Text(), "10");
    EXPECT_EQ(d.lblInfo->Caption(), "Click on one image to select it.");
    EXPECT_FALSE(d.btnSetWallpaper->Enabled());
    EXPECT_FALSE(d.shpSel->Visible());
    EXPECT_EQ(d.SelectedImage(), 0);
    for (int n = 1; n <= TfrmConfig::kThumbnailCount; ++n) {
        const TPicture& picture = d.Thumbnail(n)->Picture();
        ASSERT_FALSE(picture.Empty()) << n;
        EXPECT_EQ(picture.Bitmap().Width(), 105);
        EXPECT_EQ(picture.Bitmap().Height(), 85);
    }
    EXPECT_EQ(d.pgcOp->ActivePage(), d.tabImg);
    EXPECT_FALSE(memory_registry::KeyExists(kKey));
}

TEST_F(Dialog, StoredSettingsShowLimitedAndUnknownViewTypesKeepTheDesign) {
    const struct {
        std::int32_t Time;
        std::int32_t ViewType;
        const char* Shown;
        const char* Checked;
    } cases[] = {{5, 0, "10", "radOpOriginal"}, {5000, 1, "999", "radOpScale"}, {10, 2, "10", "radOpFit"},
                 {999, 3, "999", "radOpScale"}, {-7, -1, "10", "radOpScale"},   {123, 2, "123", "radOpFit"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Time);
        Store("Image time view", c.Time);
        Store("View Type", c.ViewType);
        Store("Language", 0);
        TfrmConfig& d = Open();
        EXPECT_EQ(d.txtImgWait->Text(), c.Shown);
        for (TALRadioButton* radio : {d.radOpOriginal, d.radOpScale, d.radOpFit})
            EXPECT_EQ(radio->Checked(), radio->Name() == c.Checked) << radio->Name();
        dialog.reset();
    }
}

TEST_F(Dialog, OkStoresWhatTheControlsShow) {
    Store("Image time view", 5000);
    Store("View Type", 7);
    Store("Language", 0);
    TfrmConfig& d = Open();
    d.btnAcept->Click();
    EXPECT_TRUE(d.CloseRequested());
    EXPECT_EQ(Stored("Image time view"), 999);
    EXPECT_EQ(Stored("View Type"), 1);
    EXPECT_EQ(Stored("Language"), 0);
}

TEST_F(Dialog, CancelAndEscCloseWithoutWriting) {
    Open().btnCancel->Click();
    EXPECT_TRUE(dialog->CloseRequested());
    EXPECT_FALSE(memory_registry::KeyExists(kKey));
    dialog.reset();

    TfrmConfig& d = Open();
    d.radOpOriginal->Click();
    EXPECT_TRUE(d.DialogKey(vkEscape, 0));
    EXPECT_TRUE(d.CloseRequested());
    EXPECT_FALSE(memory_registry::KeyExists(kKey));
}

TEST_F(Dialog, SpanishRetitlesEverythingAtOnceAndOkStoresIt) {
    TfrmConfig& d = Open();
    d.radSpanish->Click();
    EXPECT_EQ(d.Caption(), "Pradelia 01");
    for (const DialogCaption& caption : DialogCaptions()) {
        SCOPED_TRACE(caption.Component);
        const std::u16string& expected = caption.Spanish ? *caption.Spanish : caption.English;
        std::string text;
        TLangComponent* component =
            caption.Component == "frmConfig" ? static_cast<TLangForm*>(&d) : d.FindComponent(caption.Component);
        ASSERT_TRUE(component && component->ReadText("Caption", text));
        EXPECT_EQ(text, Ansi(expected));
    }
    EXPECT_EQ(d.lblInfo->Caption(), "");
    EXPECT_EQ(d.Engine()->Settings().Language, 1);
    EXPECT_FALSE(memory_registry::KeyExists(kKey));  // nothing stored before OK
    d.btnAcept->Click();
    EXPECT_EQ(Stored("Language"), 1);
}

TEST_F(Dialog, SpanishThenCancelLeavesEnglishStoredAndTheNextStartEnglish) {
    Store("Language", 0);
    Open().radSpanish->Click();
    dialog->btnCancel->Click();
    dialog.reset();
    EXPECT_EQ(Stored("Language"), 0);
    LangManager().SelectLanguageIndex(0);  // what a new process starts with
    EXPECT_EQ(Open().Caption(), "Veridane 01");
}

TEST_F(Dialog, StoredSpanishOpensInSpanishWithItsPrompt) {
    Store("Language", 1);
    Store("Image time view", 20);
    Store("View Type", 0);
    TfrmConfig& d = Open();
    EXPECT_EQ(d.Caption(), "Pradelia 01");
    EXPECT_EQ(d.btnAcept->Caption(), "&Aceptar");
    EXPECT_EQ(d.lblInfo->Caption(), "Clic en la imagen para seleccionar.");
    EXPECT_TRUE(d.radSpanish->Checked());
    EXPECT_FALSE(d.radEnlish->Checked());
}

TEST_F(Dialog, ClickingTheCheckedLanguageAgainStillClearsTheInfoLine) {
    TfrmConfig& d = Open();
    d.radEnlish->Click();
    EXPECT_EQ(d.lblInfo->Caption(), "");
    EXPECT_EQ(d.Caption(), "Veridane 01");
}

TEST_F(Dialog, StoredLanguageTwoReportsTheListErrorAndOpensAsDesigned) {
    Store("Language", 2);
    Store("Image time view", 50);
    Store("View Type", 0);
    TfrmConfig& d = Open();
    const memory_desktop::TRecord record = memory_desktop::Recorded();
    ASSERT_EQ(record.ErrorReports.size(), 1u);
    EXPECT_EQ(record.ErrorReports[0], "List index out of bounds (1)");
    EXPECT_EQ(d.Caption(), "Veridane 01");
    EXPECT_TRUE(d.img01->Picture().Empty());
    EXPECT_EQ(d.lblInfo->Caption(), "");
    EXPECT_TRUE(d.radEnlish->Checked());
    EXPECT_TRUE(d.radOpScale->Checked());
    EXPECT_EQ(d.txtImgWait->Text(), "10");
    d.btnAcept->Click();
    EXPECT_EQ(Stored("Language"), 0);
    EXPECT_EQ(Stored("View Type"), 1);
    EXPECT_EQ(Stored("Image time view"), 10);
}

// OK takes the focus before its handler runs, so the field has been left
// and rewritten by then.
TEST_F(Dialog, OkAfterTypingSavesTheTimeWithinItsLimits) {
    const struct {
        const char* Typed;
        std::int32_t Saved;
    } cases[] = {{"5", 10}, {"", 10}, {"-", 10}, {"+42", 42}, {"999", 999}, {"0", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        TfrmConfig& d = Open();
        d.txtImgWait->SetFocus();
        d.txtImgWait->TextEdited(c.Typed);
        d.btnAcept->Click();
        EXPECT_EQ(Stored("Image time view"), c.Saved);
        dialog.reset();
        memory_registry::Clear();
    }
}

TEST_F(Dialog, LeavingAnEmptiedFieldLeavesItEmpty) {
    TfrmConfig& d = Open();
    d.pgcOp->SetActivePage(d.tabConfig);
    d.txtImgWait->SetFocus();
    d.txtImgWait->TextEdited("");
    d.radOpScale->SetFocus();
    EXPECT_EQ(d.txtImgWait->Text(), "");
    EXPECT_EQ(d.txtImgWait->Value(), 10);
}

TEST_F(Dialog, ThumbnailClickAfterScrollingPutsTheFrameOverItTwoPixelsLower) {
    TfrmConfig& d = Open();
    EXPECT_FALSE(d.btnSetWallpaper->Enabled());
    d.sclImgs->ScrollTo(600);
    ASSERT_EQ(d.img09->Left(), 893 - 600);
    // A click in the scroll box's client area, over img09's middle.
    const int x = d.img09->Left() + 50;
    const int y = d.img09->Top() + 40;
    d.sclImgs->WindowMouseDown(TMouseButton::mbLeft, 0, x, y);
    d.sclImgs->WindowMouseUp(TMouseButton::mbLeft, 0, x, y);
    EXPECT_EQ(d.SelectedImage(), 9);
    EXPECT_TRUE(d.shpSel->Visible());
    EXPECT_TRUE(d.btnSetWallpaper->Enabled());
    EXPECT_EQ(d.shpSel->Left(), d.img09->Left());
    EXPECT_EQ(d.shpSel->Top(), d.img09->Top() + 2);
    EXPECT_EQ(d.lblInfo->Caption(), "");
    // Scrolled back, the two keep their places together.
    d.sclImgs->ScrollTo(0);
    EXPECT_EQ(d.shpSel->Left(), 893);
    EXPECT_EQ(d.img09->Left(), 893);
}

// The export beside an executable in a scratch folder of its own.
class DialogExport : public Dialog {
protected:
    void SetUp() override {
        Dialog::SetUp();
        memory_desktop::ClearWallpaper();
        FFolder = std::filesystem::temp_directory_path() / ("vd-dialog-export-" + std::to_string(getpid()));
        std::filesystem::remove_all(FFolder);
        std::filesystem::create_directories(FFolder);
    }
    void TearDown() override {
        memory_system::SetExeName("C:\\Program Files\\Veridane01\\Veridane01.scr");
        memory_desktop::ClearWallpaper();
        std::filesystem::remove_all(FFolder);
        Dialog::TearDown();
    }
    // The executable in `folder` (a path inside the scratch folder).
    static void PlaceExecutableIn(const std::filesystem::path& folder) {
        memory_system::SetExeName((folder / "Veridane01.scr").string());
    }

    std::filesystem::path FFolder;
};

TEST_F(DialogExport, TheWallpaperButtonExportsTheSelectionAndShowsTheDoneText) {
    PlaceExecutableIn(FFolder);
    TfrmConfig& d = Open();
    d.prSelectImage(*d.img03);
    d.btnSetWallpaper->Click();
    const std::filesystem::path file = FFolder / "Vd1img03.bmp";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), kBmpHeadersSize + 3600u * 900u);
    EXPECT_EQ(memory_desktop::Wallpaper(), file.string());
    EXPECT_EQ(d.lblInfo->Caption(), "Ready.");
    EXPECT_EQ(memory_desktop::Recorded().MessagePumps, 1);
}

TEST_F(DialogExport, AFailedExportKeepsTheWaitText) {
    // A folder whose path is a file: the bitmap file cannot be created there.
    const std::filesystem::path blocker = FFolder / "blocker";
    std::ofstream(blocker).put('x');
    PlaceExecutableIn(blocker);
    TfrmConfig& d = Open();
    d.prSelectImage(*d.img03);
    try {
        d.btnSetWallpaper->Click();
        FAIL() << "the export into a file's path succeeded";
    } catch (const EFCreateError& error) {
        const std::string prefix = "Cannot create file \"" + (blocker / "Vd1img03.bmp").string() + "\". ";
        EXPECT_EQ(std::string(error.what()).substr(0, prefix.size()), prefix);
    }
    EXPECT_EQ(d.lblInfo->Caption(), "Wait until the wallpaper is placed.");
    EXPECT_EQ(memory_desktop::Recorded().MessagePumps, 1);
    EXPECT_EQ(memory_desktop::Wallpaper(), "");
}

TEST_F(Dialog, TheWebLinkOpensTheAddressWithTheHttpScheme) {
    TfrmConfig& d = Open();
    EXPECT_EQ(d.lblWebLink->Cursor(), TCursor::HandPoint);
    EXPECT_EQ(d.lblWebLink->Caption(), TfrmConfig::kWebAddress);
    d.lblWebLink->Click();
    const std::vector<std::string> opened = memory_desktop::Recorded().Opened;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "http://www.zentrova.com");
}

TEST_F(Dialog, TabWalksTheActivePageThenCancelThenOk) {
    TfrmConfig& d = Open();
    d.pgcOp->SetActivePage(d.tabConfig);
    const std::vector<TWinControl*> expected = {d.radEnlish, d.radOpFit, d.txtImgWait, d.btnCancel, d.btnAcept};
    EXPECT_EQ(d.TabOrder(), expected);
    d.pgcOp->SetActivePage(d.tabImg);
    EXPECT_EQ(d.TabOrder(), (std::vector<TWinControl*>{d.btnCancel, d.btnAcept}));  // wallpaper button disabled
    d.SelectFirst();
    EXPECT_EQ(d.ActiveControl(), d.btnCancel);
    EXPECT_TRUE(d.DialogKey(vkTab, 0));
    EXPECT_EQ(d.ActiveControl(), d.btnAcept);
    EXPECT_TRUE(d.DialogKey(vkTab, ssShift));
    EXPECT_EQ(d.ActiveControl(), d.btnCancel);
}

TEST_F(Dialog, AcceleratorsClickTheirButtonsAndEnterClicksNothing) {
    TfrmConfig& d = Open();
    EXPECT_FALSE(d.DialogKey(vkReturn, 0));
    EXPECT_FALSE(d.CloseRequested());
    EXPECT_FALSE(d.DialogChar('s'));  // the wallpaper button is disabled
    EXPECT_TRUE(d.DialogChar('O'));
    EXPECT_TRUE(d.CloseRequested());
    EXPECT_EQ(Stored("Image time view"), 10);
}

// The first painting finds the design colours, sets the normal look and is
// dropped; the repaint that follows at once finds nothing to change.
TEST_F(Dialog, FirstPaintingOfOkTurnsItDarkBlueAndRepaintsOnce) {
    TfrmConfig& d = Open();
    std::vector<bool> answers;
    const TAlPaintEvent handler = d.btnAcept->OnPaint;
    d.btnAcept->OnPaint = [&](TComponent& sender, bool& next) {
        handler(sender, next);
        answers.push_back(next);
    };
    EXPECT_EQ(d.btnAcept->Color(), RgbColor(0, 112, 213));
    TBitmap surface;
    surface.SetSize(d.btnAcept->Width(), d.btnAcept->Height());
    d.btnAcept->PaintWindow(surface);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(d.btnAcept->Color(), RgbColor(0, 64, 121));
    EXPECT_EQ(d.btnAcept->Font().Color, clWhite);
    EXPECT_EQ(PixelColor(surface, 10, 12), RgbColor(0, 64, 121));
    EXPECT_EQ(PixelColor(surface, 0, 0), RgbColor(156, 166, 198));
    EXPECT_EQ(PixelColor(surface, 1, 1), RgbColor(0, 64, 121));  // not focused: one frame
    answers.clear();
    d.btnAcept->PaintWindow(surface);
    EXPECT_EQ(answers, (std::vector<bool>{true}));
}

}  // namespace
