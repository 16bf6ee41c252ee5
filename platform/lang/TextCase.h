#pragma once
// Case-insensitive comparison of names (constants, sections, parameters).
// The language files use identifiers and section names in ASCII, so folding
// ASCII letters is all the matching needs.
#include <algorithm>
#include <string_view>

template <class Char>
constexpr Char AsciiUpper(Char c) {
    return c >= Char('a') && c <= Char('z') ? Char(c - Char('a') + Char('A')) : c;
}

template <class Char>
bool SameText(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](Char x, Char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// Orders names by their upper-cased letters: the key order of the name tables.
struct TCaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return Less(a, b); }
    bool operator()(std::u16string_view a, std::u16string_view b) const { return Less(a, b); }

private:
    template <class Char>
    static bool Less(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](Char x, Char y) { return AsciiUpper(x) < AsciiUpper(y); });
    }
};
