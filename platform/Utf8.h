#pragma once
// UTF-8, the encoding of our readable sources and of the form streams' wide
// texts, to and from the UTF-16 that the windows take.
#include <string>
#include <string_view>

// Strict decoding: a malformed or overlong sequence, a surrogate code or a
// code above U+10FFFF raises EConvertError naming the byte where it starts.
std::u16string Utf8ToUtf16(std::string_view text);

bool IsValidUtf8(std::string_view text);

// An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
