#pragma once
// The two language flags of the configuration dialog, drawn pixel by pixel in
// the standard 16-colour palette (32 x 32, the flag with a drop shadow).
#include "tools/imagegen/Icon.h"

namespace imagegen {

const Palette16& StandardPalette();
IndexedImage RenderUnitedStatesFlag();
IndexedImage RenderSpainFlag();

}  // namespace imagegen
