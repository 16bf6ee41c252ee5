#pragma once
// The table of named constants (DKLANG_CONSTS): each name with the text of
// the default language and the text of the language now current.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/lang/TextCase.h"

struct TLangConstant {
    std::u16string DefaultText;
    std::u16string Text;
};

// Names compare without regard to case; the map keeps them in ascending order.
using TLangConstants = std::map<std::string, TLangConstant, TCaseInsensitiveLess>;

constexpr std::uint8_t kConstantsStreamVersion = 2;

// Reads a constants stream of version 0 to 2; the 8-bit texts of versions 0
// and 1 are converted with codePage. Both texts of each constant are set to
// the stored one. A later version raises EDKLangError, a short stream
// EStreamError.
TLangConstants ReadConstants(const std::uint8_t* data, std::size_t size, unsigned codePage);

// Writes the current version with the default texts, followed by the two
// zero bytes that end the stored table.
std::vector<std::uint8_t> WriteConstants(const TLangConstants& constants, bool autoSaveLangSource);
