#pragma once
// 8-bit texts of the interface and their UTF-16 form. A language's 8-bit
// texts are in its ANSI code page. The system converts where it can (the
// Windows build knows every installed code page); besides, we carry code page
// 1252 (Western European), the one of English and Spanish, and refuse any
// other with EConvertError.
#include <string>
#include <string_view>

constexpr unsigned kCodePageWestern = 1252;

// The ANSI code page of a language id, as Windows assigns it by primary
// language. EConvertError for a language we know no code page of.
unsigned LanguageCodePage(int langId);

// EConvertError "Code page %u is not supported" unless the system or we
// know the code page.
void CheckCodePage(unsigned codePage);

// The system's 8-bit code page (its ANSI code page).
unsigned SystemCodePage();

std::u16string AnsiToUnicode(std::string_view text, unsigned codePage);

// A character that the code page lacks becomes "?" (a surrogate pair counts
// as one character).
std::string UnicodeToAnsi(std::u16string_view text, unsigned codePage);

// The platform's own conversion, bound per platform: false when it does not
// know the code page (the native build knows none).
bool SystemKnowsCodePage(unsigned codePage);
bool SystemAnsiToUnicode(std::string_view text, unsigned codePage, std::u16string& result);
bool SystemUnicodeToAnsi(std::u16string_view text, unsigned codePage, std::string& result);
