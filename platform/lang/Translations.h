#pragma once
// A translation as its text states it: the header parameters, the constants
// and, per form section, the texts by property id. Read whole, applied by the
// language manager, then dropped.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/lang/TextCase.h"

using TLangPropertyTexts = std::map<std::int32_t, std::u16string>;

struct TLangTranslation {
    // Header parameters (the pairs before the first section), as written.
    std::map<std::u16string, std::u16string, TCaseInsensitiveLess> Params;
    // Section "$CONSTANTS": constant name -> text.
    std::map<std::string, std::u16string, TCaseInsensitiveLess> Constants;
    // Every other section: section name -> property id -> text.
    std::map<std::u16string, TLangPropertyTexts, TCaseInsensitiveLess> Sections;
};

// Reads stored translation bytes: UTF-16 little-endian after an FF FE mark,
// else 8-bit text in the code page of its header's LANGID (1033 when that is
// missing or not a number). A failing line raises EDKLangError.
TLangTranslation ReadTranslation(const std::uint8_t* data, std::size_t size);

// Reads translation text that is already UTF-16.
TLangTranslation ParseTranslation(std::u16string_view text);
