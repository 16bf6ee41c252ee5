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

// A short stream raises EStreamError.
TLangDataEntry ReadLangData(const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> WriteLangData(const TLangDataEntry& root);
