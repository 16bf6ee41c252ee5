// The two paint handlers' colour tables and the repaint protocol they serve.
#include <gtest/gtest.h>

#include "forms/ButtonLooks.h"
#include "forms/controls/Drawing.h"

namespace {

struct LookCase {
    const char* Name;
    void (*Prepare)(TALButton&);
    TColor WallpaperFace, WallpaperCaption, DialogFace, DialogCaption, Border;
};

const LookCase kLooks[] = {
    {"disabled",
     [](TALButton& b) {
         b.SetEnabled(false);
         b.MouseEnter();
     },
     RgbColor(234, 233, 225), clGray, RgbColor(234, 233, 225), clGray, RgbColor(201, 199, 186)},
    {"pressed by the mouse",
     [](TALButton& b) {
         b.MouseEnter();
         b.MouseDown(TMouseButton::mbLeft, 0, 3, 3);
     },
     RgbColor(0, 112, 213), clBlack, RgbColor(206, 211, 231), clWhite, RgbColor(8, 36, 107)},
    {"pressed by space", [](TALButton& b) { b.KeyDown(vkSpace, 0); }, RgbColor(0, 112, 213), clBlack,
     RgbColor(206, 211, 231), clWhite, RgbColor(8, 36, 107)},
    {"hot", [](TALButton& b) { b.MouseEnter(); }, RgbColor(181, 186, 206), clBlack, RgbColor(206, 211, 231), clBlack,
     RgbColor(8, 36, 107)},
    {"normal", [](TALButton&) {}, RgbColor(206, 211, 231), clBlack, RgbColor(0, 64, 121), clWhite,
     RgbColor(156, 166, 198)},
};

TEST(ButtonLooks, EachLookTakesItsHandlersColours) {
    for (const LookCase& look : kLooks) {
        for (const bool wallpaper : {true, false}) {
            SCOPED_TRACE(std::string(look.Name) + (wallpaper ? " wallpaper" : " dialog"));
            TALButton button;
            button.SetBounds(0, 0, 75, 25);
            look.Prepare(button);
            const TLookTable& table = wallpaper ? kWallpaperButtonLooks : kDialogButtonLooks;
            EXPECT_FALSE(ApplyLook(button, table, wallpaper));  // from the design colours: a change
            EXPECT_TRUE(ApplyLook(button, table, wallpaper));   // already there: none
            EXPECT_EQ(button.Color(), wallpaper ? look.WallpaperFace : look.DialogFace);
            EXPECT_EQ(button.Font().Color, wallpaper ? look.WallpaperCaption : look.DialogCaption);
            EXPECT_EQ(button.BorderColor(), look.Border);
        }
    }
}

TEST(ButtonLooks, ABorderChangeAloneIsNoChange) {
    TALButton button;
    ApplyLook(button, kDialogButtonLooks);
    button.SetBorderColor(clYellow);
    EXPECT_TRUE(ApplyLook(button, kDialogButtonLooks));
    EXPECT_EQ(button.BorderColor(), RgbColor(156, 166, 198));
}

TEST(ButtonLooks, TheFocusedButtonHasATwoPixelFrame) {
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    TALButton* button = form.InsertControl(std::make_unique<TALButton>());
    button->SetBounds(10, 10, 75, 25);
    button->OnPaint = [](TComponent& sender, bool& next) {
        next = ApplyLook(static_cast<TALButton&>(sender), kDialogButtonLooks);
    };
    TBitmap surface;
    surface.SetSize(75, 25);
    button->SetFocus();
    button->PaintWindow(surface);
    const TColor border = RgbColor(156, 166, 198);
    EXPECT_EQ(PixelColor(surface, 0, 12), border);
    EXPECT_EQ(PixelColor(surface, 1, 12), border);
    EXPECT_EQ(PixelColor(surface, 2, 12), RgbColor(0, 64, 121));
    EXPECT_EQ(PixelColor(surface, 73, 23), border);
}

}  // namespace
