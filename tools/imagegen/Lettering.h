#pragma once
// A small geometric monoline typeface (capitals, digits 0 and 1, the point and
// the space: what the artwork writes), drawn as round-capped strokes.
#include <string_view>

#include "tools/imagegen/Pixels.h"

namespace imagegen {

struct TextStyle {
    float capHeight;  // pixels between the centre lines of top and baseline strokes
    float stroke;     // line width in pixels
    float tracking;   // extra pixels between letters
};

// Width of the inked text, strokes included.
float TextWidth(std::string_view text, const TextStyle& style);

// Coverage of the text whose ink starts `margin` pixels from the mask's left
// and top edges, with `margin` empty pixels on every side.
AlphaMask RenderText(std::string_view text, const TextStyle& style, int margin);

}  // namespace imagegen
