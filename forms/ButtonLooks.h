#pragma once
// The colours of the dialog's buttons in each look, and the step that its
// two paint handlers share.
#include <array>

#include "forms/controls/Buttons.h"

enum class TButtonLook { Disabled, Pressed, Hot, Normal };

struct TLookColours {
    TColor Border;
    TColor Face;
    TColor Caption;
};

// Indexed by TButtonLook.
using TLookTable = std::array<TLookColours, 4>;

// The wallpaper button: light faces, a black caption.
extern const TLookTable kWallpaperButtonLooks;
// OK and Cancel: a dark blue face with a white caption.
extern const TLookTable kDialogButtonLooks;

// Disabled, else pressed, else hot, else normal.
TButtonLook CurrentLook(const TALButton& button);

// Gives the button the colours of its current look, an enabled one with a
// black caption first when blackCaptionFirst is set. True ("continue
// painting") when its Color and caption colour are what they were before.
bool ApplyLook(TALButton& button, const TLookTable& looks, bool blackCaptionFirst = false);
