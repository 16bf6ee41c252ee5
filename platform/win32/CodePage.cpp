// 8-bit texts through the system's own conversion, in any code page that
// Windows has installed.
#include "platform/lang/CodePage.h"
#include "platform/win32/Win32.h"

unsigned SystemCodePage() { return GetACP(); }

bool SystemKnowsCodePage(unsigned codePage) { return codePage != 0 && IsValidCodePage(codePage); }

bool SystemAnsiToUnicode(std::string_view text, unsigned codePage, std::u16string& result) {
    if (!SystemKnowsCodePage(codePage)) return false;
    result.clear();
    if (text.empty()) return true;
    const int length = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
    if (length <= 0) return false;
    result.resize(std::size_t(length));
    MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), reinterpret_cast<wchar_t*>(&result[0]), length);
    return true;
}

bool SystemUnicodeToAnsi(std::u16string_view text, unsigned codePage, std::string& result) {
    if (!SystemKnowsCodePage(codePage)) return false;
    result.clear();
    if (text.empty()) return true;
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    // No best fit: a character the code page lacks becomes "?", not a look-alike.
    const DWORD flags = WC_NO_BEST_FIT_CHARS;
    const int length = WideCharToMultiByte(codePage, flags, wide, int(text.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0) return false;
    result.resize(std::size_t(length));
    WideCharToMultiByte(codePage, flags, wide, int(text.size()), &result[0], length, nullptr, nullptr);
    return true;
}
