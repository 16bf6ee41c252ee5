#include "forms/controls/StoredValues.h"

#include <algorithm>

#include "platform/Desktop.h"
#include "platform/forms/FormSchema.h"
#include "platform/lang/CodePage.h"
#include "platform/lang/LangManager.h"

TColor StoredColor(const TFormValue& value) {
    const std::uint32_t color = ColorValue(ProgramFormSchema(), value);
    if (color & 0xFF000000) return SystemColour(int(color & 0xFF));
    return color;
}

std::string StoredText(const TFormValue& value) { return UnicodeToAnsi(value.AsText(), LangManager().CodePage()); }

TFontStyles StoredFontStyles(const TFormValue& value) {
    TFontStyles styles = 0;
    const auto has = [&](const char* member) {
        return std::find(value.Members.begin(), value.Members.end(), member) != value.Members.end();
    };
    if (has("fsBold")) styles |= fsBold;
    if (has("fsItalic")) styles |= fsItalic;
    if (has("fsUnderline")) styles |= fsUnderline;
    return styles;
}

bool ApplyFontProperty(TFont& font, const std::string& name, const TFormValue& value) {
    if (name == "Color")
        font.Color = StoredColor(value);
    else if (name == "Height")
        font.Height = int(value.AsInteger());
    else if (name == "Name")
        font.Name = StoredText(value);
    else if (name == "Style")
        font.Style = StoredFontStyles(value);
    else
        return false;
    return true;
}
