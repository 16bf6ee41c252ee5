#include "platform/lang/ByteStream.h"

#include <limits>

#include "platform/Exceptions.h"

const std::uint8_t* TByteReader::Take(std::size_t count) {
    if (count > FSize - FPosition) throw EStreamError("Stream read error");
    const std::uint8_t* field = FData + FPosition;
    FPosition += count;
    return field;
}

std::uint8_t TByteReader::ReadByte() { return *Take(1); }

std::uint16_t TByteReader::ReadWord() {
    const std::uint8_t* b = Take(2);
    return std::uint16_t(b[0] | b[1] << 8);
}

std::int32_t TByteReader::ReadInt() {
    const std::uint8_t* b = Take(4);
    return std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                        std::uint32_t(b[3]) << 24);
}

std::string TByteReader::ReadAnsi(std::size_t count) {
    const std::uint8_t* b = Take(count);
    return std::string(reinterpret_cast<const char*>(b), count);
}

std::u16string TByteReader::ReadUnicode(std::size_t count) {
    const std::uint8_t* b = Take(count * 2);
    std::u16string text(count, u'\0');
    for (std::size_t i = 0; i < count; ++i) text[i] = char16_t(b[2 * i] | b[2 * i + 1] << 8);
    return text;
}

void TByteWriter::WriteByte(std::uint8_t value) { FBytes.push_back(value); }

void TByteWriter::WriteWord(std::uint16_t value) {
    WriteByte(std::uint8_t(value));
    WriteByte(std::uint8_t(value >> 8));
}

void TByteWriter::WriteInt(std::int32_t value) {
    const auto bits = std::uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8) WriteByte(std::uint8_t(bits >> shift));
}

void TByteWriter::WriteShortLength(std::size_t length) {
    if (length > std::numeric_limits<std::uint16_t>::max())
        throw EStreamError("Text of " + std::to_string(length) + " characters exceeds a 2-byte length");
    WriteWord(std::uint16_t(length));
}

void TByteWriter::WriteShortAnsi(std::string_view text) {
    WriteShortLength(text.size());
    FBytes.insert(FBytes.end(), text.begin(), text.end());
}

void TByteWriter::WriteShortUnicode(std::u16string_view text) {
    WriteShortLength(text.size());
    for (const char16_t c : text) WriteWord(c);
}
