// The dialog's controls as plain objects: rules, pixels, input.
#include <gtest/gtest.h>

#include "forms/controls/Buttons.h"
#include "forms/controls/Drawing.h"
#include "forms/controls/Picture.h"
#include "forms/controls/SpinEdit.h"
#include "forms/controls/StdControls.h"
#include "platform/Desktop.h"
#include "platform/memory/Canvas.h"
#include "platform/memory/Desktop.h"
#include "tests/core/LangTestSupport.h"

namespace {

const TSpinEditRules kTimeRules(10, 999);

TEST(SpinEditRules, ValueReadFromTheText) {
    const struct {
        const char* Text;
        int Value;
    } cases[] = {{"10", 10},
                 {"5", 5},
                 {"5000", 5000},
                 {"+7", 7},
                 {"-3", -3},
                 {"", 10},
                 {"-", 10},
                 {"+", 10},
                 {".", 10},
                 {"1.5", 10},
                 {"1-", 10},
                 {" 5", 10},
                 {"2147483647", 2147483647},
                 {"-2147483648", -2147483647 - 1},
                 {"2147483648", 10}};
    for (const auto& c : cases) EXPECT_EQ(kTimeRules.ReadValue(c.Text), c.Value) << '"' << c.Text << '"';
}

TEST(SpinEditRules, OnlyDigitsSignsTheSeparatorAndEditingKeysAreTyped) {
    for (char c : std::string("0123456789+-.\b\x01\x03\x16\x18\x1a"))
        EXPECT_TRUE(TSpinEditRules::IsValidChar(c, '.')) << int(c);
    for (char c : std::string("\ra ,e\x7f")) EXPECT_FALSE(TSpinEditRules::IsValidChar(c, '.')) << int(c);
    EXPECT_TRUE(TSpinEditRules::IsValidChar(',', ','));
}

TEST(SpinEditRules, LeavingRewritesOnlyNumbersOutsideTheLimits) {
    const struct {
        const char* Text;
        const char* After;  // nullptr: unchanged
    } cases[] = {{"5", "10"},     {"0", "10"},      {"-4", "10"},  {"1000", "999"}, {"+5", "10"},
                 {"10", nullptr}, {"999", nullptr}, {"", nullptr}, {"-", nullptr},  {".", nullptr}};
    for (const auto& c : cases) {
        const std::optional<std::string> after = kTimeRules.TextOnExit(c.Text);
        if (c.After)
            EXPECT_EQ(after, std::optional<std::string>(c.After)) << c.Text;
        else
            EXPECT_FALSE(after) << c.Text;
    }
}

TEST(SpinEditRules, StepsStayWithinTheLimits) {
    EXPECT_EQ(kTimeRules.Step("999", +1), "999");
    EXPECT_EQ(kTimeRules.Step("10", -1), "10");
    EXPECT_EQ(kTimeRules.Step("", +1), "11");
    EXPECT_EQ(kTimeRules.Step("5", +1), "10");
    EXPECT_EQ(kTimeRules.Step("500", -1), "499");
    EXPECT_EQ(kTimeRules.Step("5000", -1), "999");
}

TEST(SpinRepeat, FirstRepeatAfter400ThenEvery100UntilRelease) {
    TSpinRepeat repeat;
    const std::uint32_t start = 0xFFFFFF00u;  // across the tick counter's wrap
    repeat.Press(start);
    EXPECT_EQ(repeat.DelayToNext(start), 400u);
    EXPECT_EQ(repeat.StepsDue(start + 399), 0);
    EXPECT_EQ(repeat.StepsDue(start + 400), 1);
    EXPECT_EQ(repeat.DelayToNext(start + 400), 100u);
    EXPECT_EQ(repeat.StepsDue(start + 499), 0);
    EXPECT_EQ(repeat.StepsDue(start + 500), 1);
    EXPECT_EQ(repeat.StepsDue(start + 750), 2);  // 600 and 700 both due, counted once each
    repeat.Release();
    EXPECT_EQ(repeat.StepsDue(start + 2000), 0);
}

class SpinEditField : public ::testing::Test {
protected:
    void SetUp() override {
        memory_desktop::Reset();
        field.SetLimits(10, 999);
        field.SetBounds(0, 0, 46, 22);
        field.SetValue(10);
        field.SetClock([this] { return now; });
    }
    TSpinEdit field;
    std::uint32_t now = 1000;
};

TEST_F(SpinEditField, RefusedCharactersBeepAndAreDropped) {
    char key = 'x';
    field.KeyPress(key);
    EXPECT_EQ(key, 0);
    key = '\r';
    field.KeyPress(key);
    EXPECT_EQ(key, 0);
    key = '7';
    field.KeyPress(key);
    EXPECT_EQ(key, '7');
    EXPECT_EQ(memory_desktop::Recorded().Beeps, 2);
}

TEST_F(SpinEditField, HeldButtonRepeatsOnTheTimerAndKeysStep) {
    field.MouseDown(TMouseButton::mbLeft, 0, 40, 3);  // the up button
    EXPECT_EQ(field.Text(), "11");
    now += 400;
    field.Timer(TSpinEdit::kRepeatTimer);
    EXPECT_EQ(field.Text(), "12");
    now += 250;
    field.Timer(TSpinEdit::kRepeatTimer);
    EXPECT_EQ(field.Text(), "14");
    field.MouseUp(TMouseButton::mbLeft, 0, 40, 3);
    now += 1000;
    field.Timer(TSpinEdit::kRepeatTimer);
    EXPECT_EQ(field.Text(), "14");
    field.MouseDown(TMouseButton::mbLeft, 0, 40, 18);  // the down button
    EXPECT_EQ(field.Text(), "13");
    field.MouseUp(TMouseButton::mbLeft, 0, 40, 18);
    field.KeyDown(vkUp, 0);
    field.KeyDown(vkUp, 0);
    field.KeyDown(vkDown, 0);
    EXPECT_EQ(field.Text(), "14");
    field.MouseDown(TMouseButton::mbLeft, 0, 10, 10);  // in the text, no step
    EXPECT_EQ(field.Text(), "14");
}

TEST(SelectionFrame, MixesABlackBandAndAWhiteInsideHalfAndHalfRoundingDown) {
    TBitmap surface;
    surface.SetSize(105, 85);
    surface.Canvas().Brush.SetColor(RgbColor(11, 200, 255));
    surface.Canvas().FillRect(Rect(0, 0, 105, 85));
    MixSelectionFrame(surface, TTransShape::kOutline);
    const TColor band = RgbColor(5, 100, 127);
    const TColor inside = RgbColor(133, 227, 255);
    for (const auto& [x, y] : {std::pair{0, 0}, {6, 40}, {98, 40}, {104, 84}, {50, 6}, {50, 78}})
        EXPECT_EQ(PixelColor(surface, x, y), band) << x << "," << y;
    for (const auto& [x, y] : {std::pair{7, 7}, {97, 77}, {50, 40}, {7, 40}})
        EXPECT_EQ(PixelColor(surface, x, y), inside) << x << "," << y;
}

TEST(Gradient, RunsFromTheLeftColourToTheRightOne) {
    TBitmap surface;
    surface.SetSize(11, 2);
    HorizontalGradient(surface, Rect(0, 0, 11, 2), clGray, clBlack);
    EXPECT_EQ(PixelColor(surface, 0, 1), clGray);
    EXPECT_EQ(PixelColor(surface, 10, 0), clBlack);
    EXPECT_EQ(PixelColor(surface, 5, 0), RgbColor(64, 64, 64));
    HorizontalGradient(surface, Rect(0, 0, 11, 2), RgbColor(0, 78, 152), clWhite);
    EXPECT_EQ(PixelColor(surface, 10, 0), clWhite);
    EXPECT_EQ(PixelColor(surface, 5, 0), RgbColor(127, 166, 203));
}

TEST(RadioMark, ElevenPixelsWithADotThreeInFromTheOutline) {
    TBitmap surface;
    surface.SetSize(11, 11);
    surface.Canvas().Brush.SetColor(clYellow);
    surface.Canvas().FillRect(Rect(0, 0, 11, 11));
    const TColor mark = RgbColor(0, 78, 152);
    DrawRadioMark(surface, 0, 0, kRadioMarkSize, true, mark);
    EXPECT_EQ(PixelColor(surface, 0, 0), clYellow);  // outside the circle
    EXPECT_EQ(PixelColor(surface, 0, 5), clBlack);
    EXPECT_EQ(PixelColor(surface, 5, 10), clBlack);
    EXPECT_EQ(PixelColor(surface, 3, 5), clWhite);
    for (int y = 4; y <= 6; ++y)
        for (int x = 4; x <= 6; ++x) EXPECT_EQ(PixelColor(surface, x, y), mark) << x << "," << y;
    EXPECT_EQ(PixelColor(surface, 7, 5), clWhite);
    DrawRadioMark(surface, 0, 0, kRadioMarkSize, false, mark);
    EXPECT_EQ(PixelColor(surface, 5, 5), clWhite);
}

// The design's mark, pixel for pixel: 'o' outline, 'w' inside, 'd' the dot,
// '.' untouched. Drawn for any size, at 11 it is exactly this.
TEST(RadioMark, AtElevenPixelsEveryPixelIsTheDesigns) {
    constexpr const char* kDesign[kRadioMarkSize] = {
        "...ooooo...", ".oowwwwwoo.", ".owwwwwwwo.", "owwwwwwwwwo", "owwwdddwwwo", "owwwdddwwwo",
        "owwwdddwwwo", "owwwwwwwwwo", ".owwwwwwwo.", ".oowwwwwoo.", "...ooooo...",
    };
    TBitmap surface;
    surface.SetSize(13, 13);
    surface.Canvas().Brush.SetColor(clYellow);
    surface.Canvas().FillRect(Rect(0, 0, 13, 13));
    const TColor mark = RgbColor(0, 78, 152);
    DrawRadioMark(surface, 1, 1, kRadioMarkSize, true, mark);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            const bool inside = x >= 1 && y >= 1 && x <= kRadioMarkSize && y <= kRadioMarkSize;
            const char kind = inside ? kDesign[y - 1][x - 1] : '.';
            const TColor expected = kind == 'o' ? clBlack : kind == 'w' ? clWhite : kind == 'd' ? mark : clYellow;
            EXPECT_EQ(PixelColor(surface, x, y), expected) << x << "," << y;
        }
}

TEST(Label3D, DrawsTheShadowOnePixelRightAndDownThenItsOwnColour) {
    TLabel3D label;
    label.SetBounds(0, 0, 141, 22);
    label.SetCaption("Veridane 01");
    TFont font;
    font.Color = RgbColor(255, 158, 62);
    font.Height = -19;
    label.SetFont(font);
    TBitmap surface;
    surface.SetSize(141, 22);
    TextOutRecording recording;
    label.Paint(surface);
    const std::vector<RecordedTextOut> calls = recording.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Rect, Rect(1, 1, 142, 23));
    EXPECT_EQ(calls[0].Font.Color, SystemColour(kColorBtnShadow));
    EXPECT_EQ(calls[1].Rect, Rect(0, 0, 141, 22));
    EXPECT_EQ(calls[1].Font.Color, RgbColor(255, 158, 62));
    EXPECT_TRUE(calls[1].Format & tfCenter);
}

TEST(Icons, FlagsAtFourBitsAndTheProgramIconWithAlphaDecode) {
    for (const char* name : {"FLAG_US.ico", "FLAG_ES.ico", "MAINICON.ico"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> file = ReadGenerated(name);
        TBitmap image;
        DecodeIcon(file.data(), file.size(), 32, image);
        EXPECT_EQ(image.Width(), 32);
        EXPECT_EQ(image.Height(), 32);
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) opaque += image.ScanLine(y)[4 * x + 3] == 255;
        EXPECT_GT(opaque, 100);
    }
    const std::vector<std::uint8_t> file = ReadGenerated("MAINICON.ico");
    TBitmap large;
    DecodeIcon(file.data(), file.size(), 48, large);
    EXPECT_EQ(large.Width(), 48);
    std::vector<std::uint8_t> cut(file.begin(), file.begin() + 60);
    EXPECT_THROW(DecodeIcon(cut.data(), cut.size(), 32, large), EInvalidGraphic);
}

// Three radio buttons on one parent, as a group box holds them.
class RadioGroup : public ::testing::Test {
protected:
    void SetUp() override {
        for (TALRadioButton*& radio : radios) {
            radio = parent.InsertControl(std::make_unique<TALRadioButton>());
            radio->SetBounds(0, 0, 100, 17);
            radio->OnClick = [this](TComponent&) { ++clicks; };
        }
    }
    TGroupBox parent;
    TALRadioButton* radios[3] = {};
    int clicks = 0;
};

TEST_F(RadioGroup, CheckingOneUnchecksTheOthersAndOnlyAUsersClickIsReported) {
    radios[1]->SetChecked(true);
    radios[2]->SetChecked(true);
    EXPECT_FALSE(radios[1]->Checked());
    EXPECT_TRUE(radios[2]->Checked());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(radios[2]->TabStop());
    EXPECT_FALSE(radios[1]->TabStop());
    radios[0]->MouseDown(TMouseButton::mbLeft, 0, 5, 5);
    radios[0]->MouseUp(TMouseButton::mbLeft, 0, 5, 5);
    EXPECT_TRUE(radios[0]->Checked());
    EXPECT_FALSE(radios[2]->Checked());
    EXPECT_EQ(clicks, 1);
    radios[0]->KeyUp(vkSpace, 0);  // already checked: still a click
    EXPECT_EQ(clicks, 2);
    radios[1]->MouseDown(TMouseButton::mbLeft, 0, 5, 5);
    radios[1]->MouseUp(TMouseButton::mbLeft, 0, 150, 5);  // released elsewhere
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(radios[1]->Checked());
}

TEST(ButtonFlags, PressHotAndKeyFlagsFollowTheirInput) {
    TALButton button;
    button.SetBounds(0, 0, 75, 25);
    int clicks = 0;
    button.OnClick = [&](TComponent&) { ++clicks; };
    button.MouseEnter();
    EXPECT_TRUE(button.Hot());
    button.MouseDown(TMouseButton::mbLeft, 0, 5, 5);
    EXPECT_TRUE(button.Pressed());
    button.KeyDown(vkSpace, 0);  // a press is in progress
    button.MouseUp(TMouseButton::mbLeft, 0, 5, 5);
    EXPECT_FALSE(button.Pressed());
    EXPECT_EQ(clicks, 1);
    button.KeyDown(vkSpace, ssShift);
    EXPECT_FALSE(button.Pressed());
    button.KeyDown(vkSpace, 0);
    EXPECT_TRUE(button.Pressed());
    EXPECT_EQ(clicks, 1);
    button.KeyUp(vkSpace, 0);  // the click happens on release
    EXPECT_EQ(clicks, 2);
    button.KeyDown(vkSpace, 0);
    button.DoExit();  // losing the focus drops the press without a click
    EXPECT_FALSE(button.Pressed());
    button.KeyUp(vkSpace, 0);
    EXPECT_EQ(clicks, 2);
    button.MouseLeave();
    EXPECT_FALSE(button.Hot());
    button.SetEnabled(false);
    button.MouseDown(TMouseButton::mbLeft, 0, 5, 5);
    EXPECT_FALSE(button.Pressed());
}

}  // namespace
