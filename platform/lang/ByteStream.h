#pragma once
// Little-endian fields of the language pack's binary layouts (constants
// table, LangData), read from and written to memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads fields in order; running past the end raises EStreamError.
class TByteReader {
public:
    TByteReader(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::int32_t ReadInt();
    // count 8-bit characters.
    std::string ReadAnsi(std::size_t count);
    // count UTF-16 little-endian code units.
    std::u16string ReadUnicode(std::size_t count);
    std::size_t Remaining() const { return FSize - FPosition; }

private:
    const std::uint8_t* Take(std::size_t count);

    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPosition = 0;
};

class TByteWriter {
public:
    void WriteByte(std::uint8_t value);
    void WriteWord(std::uint16_t value);
    void WriteInt(std::int32_t value);
    // A 2-byte length (EStreamError above 65,535) followed by the characters.
    void WriteShortAnsi(std::string_view text);
    // A 2-byte length in code units followed by the UTF-16 little-endian text.
    void WriteShortUnicode(std::u16string_view text);
    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }

private:
    void WriteShortLength(std::size_t length);

    std::vector<std::uint8_t> FBytes;
};
