#include "platform/lang/CodePage.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "platform/Exceptions.h"

namespace {

// Code page 1252 differs from Latin-1 only in 0x80..0x9F. The five bytes
// that 1252 leaves undefined (81, 8D, 8F, 90, 9D) map to the same control
// characters, as Windows maps them, so every byte survives a round trip.
constexpr std::array<char16_t, 32> kWestern80To9F = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

char16_t WesternToUnicode(unsigned char c) { return c >= 0x80 && c <= 0x9F ? kWestern80To9F[c - 0x80] : char16_t(c); }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

char UnicodeToWestern(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    const auto* found = std::find(kWestern80To9F.begin(), kWestern80To9F.end(), c);
    return found == kWestern80To9F.end() ? '?' : char(0x80 + (found - kWestern80To9F.begin()));
}

// Primary language (low 10 bits of the id) -> ANSI code page.
constexpr std::pair<int, unsigned> kPrimaryLanguageCodePages[] = {
    {0x01, 1256},  // Arabic
    {0x02, 1251},  // Bulgarian
    {0x03, 1252},  // Catalan
    {0x05, 1250},  // Czech
    {0x06, 1252},  // Danish
    {0x07, 1252},  // German
    {0x08, 1253},  // Greek
    {0x09, 1252},  // English
    {0x0A, 1252},  // Spanish
    {0x0B, 1252},  // Finnish
    {0x0C, 1252},  // French
    {0x0D, 1255},  // Hebrew
    {0x0E, 1250},  // Hungarian
    {0x0F, 1252},  // Icelandic
    {0x10, 1252},  // Italian
    {0x11, 932},   // Japanese
    {0x12, 949},   // Korean
    {0x13, 1252},  // Dutch
    {0x14, 1252},  // Norwegian
    {0x15, 1250},  // Polish
    {0x16, 1252},  // Portuguese
    {0x18, 1250},  // Romanian
    {0x19, 1251},  // Russian
    {0x1B, 1250},  // Slovak
    {0x1D, 1252},  // Swedish
    {0x1E, 874},   // Thai
    {0x1F, 1254},  // Turkish
    {0x21, 1252},  // Indonesian
    {0x22, 1251},  // Ukrainian
    {0x23, 1251},  // Belarusian
    {0x24, 1250},  // Slovenian
    {0x25, 1257},  // Estonian
    {0x26, 1257},  // Latvian
    {0x27, 1257},  // Lithuanian
    {0x2A, 1258},  // Vietnamese
    {0x2D, 1252},  // Basque
    {0x36, 1252},  // Afrikaans
    {0x38, 1252},  // Faroese
    {0x3E, 1252},  // Malay
    {0x41, 1252},  // Swahili
    {0x56, 1252},  // Galician
};

}  // namespace

unsigned LanguageCodePage(int langId) {
    if (langId > 0 && langId <= 0xFFFF)
        for (const auto& [primary, codePage] : kPrimaryLanguageCodePages)
            if (primary == (langId & 0x3FF)) return codePage;
    throw EConvertError("No code page known for language " + std::to_string(langId));
}

void CheckCodePage(unsigned codePage) {
    if (codePage != kCodePageWestern && !SystemKnowsCodePage(codePage))
        throw EConvertError("Code page " + std::to_string(codePage) + " is not supported");
}

std::u16string AnsiToUnicode(std::string_view text, unsigned codePage) {
    std::u16string result;
    if (SystemAnsiToUnicode(text, codePage, result)) return result;
    CheckCodePage(codePage);
    result.reserve(text.size());
    for (const char c : text) result.push_back(WesternToUnicode(static_cast<unsigned char>(c)));
    return result;
}

std::string UnicodeToAnsi(std::u16string_view text, unsigned codePage) {
    std::string result;
    if (SystemUnicodeToAnsi(text, codePage, result)) return result;
    CheckCodePage(codePage);
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            result.push_back('?');
            ++i;
        } else {
            result.push_back(UnicodeToWestern(text[i]));
        }
    }
    return result;
}
