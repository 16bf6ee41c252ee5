// The configuration dialog laid out for displays of other DPIs, natively: its
// stored design (96 pixels per inch) scaled as a whole, and back.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "forms/controls/Drawing.h"
#include "platform/Halftone.h"
#include "tests/core/DialogFixture.h"

using namespace dialog_test;

namespace {

struct Layout {
    TRect Bounds;
    int FontHeight;
    bool operator==(const Layout& other) const { return Bounds == other.Bounds && FontHeight == other.FontHeight; }
};

void Collect(const TWinControl& parent, std::map<std::string, Layout>& layout) {
    for (const auto& child : parent.Controls()) {
        layout[child->Name()] = {child->BoundsRect(), child->Font().Height};
        if (const auto* windowed = dynamic_cast<const TWinControl*>(child.get())) Collect(*windowed, layout);
    }
}

// Every control's bounds and font, the form's under its own name, and the
// tab fonts of the page control.
std::map<std::string, Layout> LayoutOf(const TfrmConfig& d) {
    std::map<std::string, Layout> layout;
    layout["frmConfig"] = {d.BoundsRect(), d.Font().Height};
    Collect(d, layout);
    layout["pgcOp.TabStyle"] = {TRect{}, d.pgcOp->TabStyle.Font.Height};
    layout["pgcOp.TabSelectedStyle"] = {TRect{}, d.pgcOp->TabSelectedStyle.Font.Height};
    return layout;
}

TRect Bounds(int left, int top, int width, int height) { return Rect(left, top, left + width, top + height); }

void ExpectSameLayout(const std::map<std::string, Layout>& actual, const std::map<std::string, Layout>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [name, layout] : expected) {
        const Layout& got = actual.at(name);
        EXPECT_EQ(got.Bounds, layout.Bounds) << name;
        EXPECT_EQ(got.FontHeight, layout.FontHeight) << name;
    }
}

// Design bounds (Left, Top, Width, Height at 96) and what they become, each
// value by MulDiv(v, dpi, 96) with halves away from zero.
const struct ScaledControl {
    const char* Name;
    int Dpi;
    TRect Bounds;
    int FontHeight;
} kScaledControls[] = {
    {"frmConfig", 144, Bounds(0, 0, 675, 531), -17},
    {"frmConfig", 120, Bounds(0, 0, 563, 443), -14},
    {"imgTop", 144, Bounds(0, 0, 675, 230), -17},
    {"imgTop", 120, Bounds(0, 0, 563, 191), -14},
    {"pgcOp", 144, Bounds(0, 206, 675, 278), -17},
    {"pgcOp", 120, Bounds(0, 171, 563, 231), -14},
    // The pages fill the page control inside its scaled margin and tab row.
    {"tabImg", 144, Bounds(6, 6, 663, 236), -17},
    {"tabImg", 120, Bounds(5, 5, 553, 196), -14},
    {"img09", 144, Bounds(1340, 8, 158, 128), -17},
    {"img09", 120, Bounds(1116, 6, 131, 106), -14},
    {"lblInfo", 144, Bounds(5, 191, 359, 39), -17},
    {"lblInfo", 120, Bounds(4, 159, 299, 33), -14},
    {"txtImgWait", 144, Bounds(29, 30, 69, 33), -17},
    {"txtImgWait", 120, Bounds(24, 25, 58, 28), -14},
    {"gbxAbout", 144, Bounds(5, 0, 654, 218), -17},
    {"gbxAbout", 120, Bounds(4, 0, 545, 181), -14},
    {"Label3D1", 144, Bounds(198, 41, 212, 33), -29},
    {"Label3D1", 120, Bounds(165, 34, 176, 28), -24},
    {"btnCancel", 144, Bounds(563, 492, 113, 38), -17},
    {"btnCancel", 120, Bounds(469, 410, 94, 31), -14},
    // Sized to the scaled mark, gap and caption: 17 + 6 + 7 x 8 + 3 at 144
    // (the test canvas's characters are half the font's height wide).
    {"radEnlish", 144, Bounds(107, 48, 82, 26), -17},
    {"radEnlish", 120, Bounds(89, 40, 14 + 5 + 7 * 7 + 3, 21), -14},
};

TEST_F(Dialog, ScaledForADisplayEveryBoundAndFontFollowsTheDesign) {
    for (const int dpi : {144, 120}) {
        SCOPED_TRACE(dpi);
        TfrmConfig& d = Open();
        d.ScaleTo(dpi);
        EXPECT_EQ(d.PixelsPerInch(), dpi);
        const std::map<std::string, Layout> layout = LayoutOf(d);
        for (const ScaledControl& c : kScaledControls) {
            if (c.Dpi != dpi) continue;
            EXPECT_EQ(layout.at(c.Name).Bounds, c.Bounds) << c.Name;
            EXPECT_EQ(layout.at(c.Name).FontHeight, c.FontHeight) << c.Name;
        }
        EXPECT_EQ(d.pgcOp->TabSelectedStyle.Font.Height, dpi == 144 ? -17 : -14);
        EXPECT_EQ(d.sclImgs->ClientRect(), Rect(0, 0, dpi == 144 ? 652 : 543, dpi == 144 ? 154 : 128));
        dialog.reset();
    }
}

TEST_F(Dialog, ScalingToTheDesignDpiChangesNothing) {
    TfrmConfig& d = Open();
    const std::map<std::string, Layout> design = LayoutOf(d);
    EXPECT_EQ(d.DesignPixelsPerInch(), 96);
    EXPECT_EQ(d.PixelsPerInch(), 96);
    d.ScaleTo(96);
    ExpectSameLayout(LayoutOf(d), design);
    EXPECT_EQ(d.btnCancel->Scaled(7), 7);
    // Back from any path, the design's pixels come back exactly.
    for (const auto& path :
         {std::vector<int>{144, 96}, std::vector<int>{120, 144, 168, 96}, std::vector<int>{72, 96}}) {
        for (const int dpi : path) d.ScaleTo(dpi);
        ExpectSameLayout(LayoutOf(d), design);
    }
}

// A selection made and a row scrolled at 144 are where they belong at 96.
TEST_F(Dialog, WhatCodeMovedAtOneScaleFollowsToTheNext) {
    TfrmConfig& d = Open();
    d.ScaleTo(144);
    d.sclImgs->ScrollTo(900);
    ASSERT_EQ(d.img09->Left(), 1340 - 900);
    d.prSelectImage(*d.img09);
    ASSERT_EQ(d.shpSel->Left(), d.img09->Left());
    d.ScaleTo(96);
    EXPECT_EQ(d.sclImgs->Position(), 600);
    EXPECT_EQ(d.img09->Left(), 893 - 600);
    EXPECT_EQ(d.shpSel->Left(), d.img09->Left());
    EXPECT_EQ(d.shpSel->Top(), 7);
    EXPECT_EQ(d.shpSel->Width(), 105);
    d.sclImgs->ScrollTo(0);
    EXPECT_EQ(d.img01->Left(), 5);
    EXPECT_EQ(d.shpSel->Left(), 893);
}

// The spin buttons take their scaled width, also for the pointer: at 144
// they are 23 pixels wide, not 15.
TEST_F(Dialog, TheSpinButtonsTakeClicksOverTheirScaledWidth) {
    TfrmConfig& d = Open();
    d.ScaleTo(144);
    TSpinEdit& spin = *d.txtImgWait;
    ASSERT_EQ(spin.Width(), 69);
    const struct {
        int X;
        const char* Text;
    } clicks[] = {{45, "10"}, {46, "11"}, {68, "12"}};
    for (const auto& click : clicks) {
        spin.MouseDown(TMouseButton::mbLeft, 0, click.X, 5);
        spin.MouseUp(TMouseButton::mbLeft, 0, click.X, 5);
        EXPECT_EQ(spin.Text(), click.Text) << click.X;
    }
    EXPECT_EQ(spin.EditRect(), Rect(2, 2, 44, 31));
}

// The full-screen form has no design DPI: it keeps its pixels everywhere.
TEST(FormScale, AFormWithoutDesignDpiKeepsItsPixels) {
    TForm form;
    form.SetBounds(0, 0, 347, 240);
    form.ScaleTo(144);
    EXPECT_EQ(form.PixelsPerInch(), 96);
    EXPECT_EQ(form.BoundsRect(), Rect(0, 0, 347, 240));
    EXPECT_EQ(form.Scaled(11), 11);
}

// Frames, focus rectangles, the mark and the selection band are the
// design's lengths at the new scale: 1 pixel is 2 at 144, still 1 at 120.
TEST_F(Dialog, FramesAndMarksArePaintedAtTheScale) {
    TfrmConfig& d = Open();
    d.ScaleTo(144);
    d.btnAcept->SetFocus();
    TBitmap button;
    button.SetSize(d.btnAcept->Width(), d.btnAcept->Height());
    d.btnAcept->PaintWindow(button);
    const int middle = button.Height() / 2;
    const TColor border = d.btnAcept->BorderColor();
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelColor(button, x, middle), border) << x;  // two frames of 2
    EXPECT_EQ(PixelColor(button, 4, middle), d.btnAcept->Color());

    // The selection band is 11 pixels (7 x 1.5) wide.
    TBitmap frame;
    frame.SetSize(d.shpSel->Width(), d.shpSel->Height());
    frame.Canvas().Brush.SetColor(clWhite);
    frame.Canvas().FillRect(Rect(0, 0, frame.Width(), frame.Height()));
    d.shpSel->Paint(frame);
    EXPECT_EQ(PixelColor(frame, 10, 60), RgbColor(127, 127, 127));
    EXPECT_EQ(PixelColor(frame, 11, 60), clWhite);

    // The radio mark is 17 pixels across with a 5 x 5 dot in its middle.
    TBitmap radio;
    radio.SetSize(d.radEnlish->Width(), d.radEnlish->Height());
    radio.Canvas().Brush.SetColor(clYellow);
    radio.Canvas().FillRect(Rect(0, 0, radio.Width(), radio.Height()));
    d.radEnlish->Paint(radio);
    const int top = (radio.Height() - 17) / 2;
    EXPECT_EQ(PixelColor(radio, 0, top + 8), clBlack);
    EXPECT_EQ(PixelColor(radio, 16, top + 8), clBlack);
    EXPECT_EQ(PixelColor(radio, 17, top + 8), clYellow);
    EXPECT_EQ(PixelColor(radio, 8, top), clBlack);
    for (int i = 6; i <= 10; ++i) EXPECT_EQ(PixelColor(radio, i, top + i), d.radEnlish->MarkColor()) << i;
    EXPECT_EQ(PixelColor(radio, 5, top + 8), clWhite);
    EXPECT_EQ(PixelColor(radio, 11, top + 8), clWhite);
}

// Pictures are resampled by area, not repeated: a thumbnail at 144 is
// 158 x 128 and its edges between colours take colours between them.
TEST_F(Dialog, PicturesAreResampledSmoothlyToTheScale) {
    TfrmConfig& d = Open();
    TBitmap checker;
    checker.SetSize(4, 1);
    for (int x = 0; x < 4; ++x) SetPixelColor(checker, x, 0, x % 2 ? clWhite : clBlack);
    d.img01->Picture().Assign(checker);
    d.ScaleTo(144);
    TBitmap surface;
    surface.SetSize(8, 1);
    d.img01->Paint(surface);
    // Six target pixels over four source pixels: each covers 2/3 of a source pixel.
    const TColor expected[] = {clBlack, RgbColor(128, 128, 128), clWhite, clBlack, RgbColor(128, 128, 128), clWhite};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelColor(surface, x, 0), expected[x]) << x;
}

// Weighed by opacity, a transparent pixel lends its neighbour no colour.
TEST(Halftone, OpacityWeighsTheColoursAndIsAveragedItself) {
    TBitmap source;
    source.Allocate(2, 1, pf32bit);
    std::uint8_t* s = source.ScanLine(0);
    const std::uint8_t pixels[8] = {0, 0, 255, 255, /* transparent green: */ 0, 255, 0, 0};
    std::copy(std::begin(pixels), std::end(pixels), s);
    TBitmap target;
    target.Allocate(3, 1, pf32bit);
    HalftoneStretch(target, Rect(0, 0, 3, 1), source, THalftoneAlpha::Weigh);
    const std::uint8_t* t = target.ScanLine(0);
    const std::uint8_t expected[12] = {0, 0, 255, 255, 0, 0, 255, 128, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(t[i], expected[i]) << i;
    HalftoneStretch(target, Rect(0, 0, 3, 1), source);
    EXPECT_EQ(t[4], 0);
    EXPECT_EQ(t[5], 128);  // cleared opacity: the colours averaged as they are
    EXPECT_EQ(t[6], 128);
    EXPECT_EQ(t[7], 0);
}

}  // namespace
