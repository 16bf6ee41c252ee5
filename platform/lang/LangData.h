#pragma once
// LangData: the language controller's stored tree of components, each with
// its translatable properties and their numeric ids.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TLangDataProperty {
    std::int32_t Id = 0;
    // "Caption"; a nested object's property as "Font.Name", a list item as "Items[0]".
    std::string Name;
};

struct TLangDataEntry {
    // The component's name; the root entry carries the form's name.
    std::string Name;
    std::vector<TLangDataProperty> Properties;
    std::vector<TLangDataEntry> Children;
};

bool operator==(const TLangDataProperty& a, const TLangDataProperty& b);
bool operator==(const TLangDataEntry& a, const TLangDataEntry& b);

// Entries nest at most this deep; deeper input is refused rather than
// followed down the stack.
constexpr int kMaxLangDataNesting = 32;

// A short stream, a list longer than the stream could hold or nesting
// deeper than kMaxLangDataNesting raises EStreamError.
TLangDataEntry ReadLangData(const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> WriteLangData(const TLangDataEntry& root);
