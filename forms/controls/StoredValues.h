#pragma once
// Stored values as the controls take them.
#include <string>

#include "platform/Canvas.h"
#include "platform/forms/FormStream.h"

// A colour number, or a colour name of the schema; system colours become
// the system's current colour.
TColor StoredColor(const TFormValue& value);
// A text property in 8 bits, in the code page of the current language.
std::string StoredText(const TFormValue& value);
TFontStyles StoredFontStyles(const TFormValue& value);
// Applies "Color", "Height", "Name" or "Style" (the part after "Font.") to
// the font; false for another name.
bool ApplyFontProperty(TFont& font, const std::string& name, const TFormValue& value);
