#include "forms/ButtonLooks.h"

namespace {

constexpr TColor kDisabledBorder = RgbColor(201, 199, 186);
constexpr TColor kDisabledFace = RgbColor(234, 233, 225);
constexpr TColor kDarkBorder = RgbColor(8, 36, 107);
constexpr TColor kLightBorder = RgbColor(156, 166, 198);
constexpr TColor kLightFace = RgbColor(206, 211, 231);

}  // namespace

const TLookTable kWallpaperButtonLooks = {{
    {kDisabledBorder, kDisabledFace, clGray},         // disabled
    {kDarkBorder, RgbColor(0, 112, 213), clBlack},    // pressed
    {kDarkBorder, RgbColor(181, 186, 206), clBlack},  // hot
    {kLightBorder, kLightFace, clBlack},              // normal
}};

const TLookTable kDialogButtonLooks = {{
    {kDisabledBorder, kDisabledFace, clGray},       // disabled
    {kDarkBorder, kLightFace, clWhite},             // pressed
    {kDarkBorder, kLightFace, clBlack},             // hot
    {kLightBorder, RgbColor(0, 64, 121), clWhite},  // normal
}};

TButtonLook CurrentLook(const TALButton& button) {
    if (!button.Enabled()) return TButtonLook::Disabled;
    if (button.Pressed()) return TButtonLook::Pressed;
    return button.Hot() ? TButtonLook::Hot : TButtonLook::Normal;
}

bool ApplyLook(TALButton& button, const TLookTable& looks, bool blackCaptionFirst) {
    const TColor captionBefore = button.Font().Color;
    const TColor faceBefore = button.Color();
    if (blackCaptionFirst && button.Enabled()) button.SetFontColor(clBlack);
    const TLookColours& look = looks[std::size_t(CurrentLook(button))];
    button.SetBorderColor(look.Border);
    button.SetColor(look.Face);
    button.SetFontColor(look.Caption);
    return button.Font().Color == captionBefore && button.Color() == faceBefore;
}
