#pragma once
// The run-time library's text helpers that the command line and the
// settings rely on.
#include <cstdint>
#include <optional>
#include <string>

// Lowers the ASCII letters A to Z only; every other byte stays.
std::string LowerCase(const std::string& text);

// Whole text to a signed 32-bit integer: leading blanks, an optional sign,
// then decimal digits, or hexadecimal digits after "$", "x" or "0x" (x in
// either case). Nothing when the text is empty, holds any other character
// or the value lies outside 32 bits.
std::optional<std::int32_t> TryStrToInt(const std::string& text);

// As TryStrToInt, raising EConvertError ("'%s' is not a valid integer value").
std::int32_t StrToInt(const std::string& text);

// The folder part of a file name: everything up to and including the last
// "\", "/" or drive ":"; empty when there is none.
std::string ExtractFilePath(const std::string& fileName);
std::u16string ExtractFilePath(const std::u16string& fileName);
