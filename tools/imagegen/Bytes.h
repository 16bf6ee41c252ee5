#pragma once
// Growing byte buffer with the integer encodings the file formats here need:
// big-endian for JPEG segments and ICC profiles, little-endian for BMP and ICO.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace imagegen {

using Bytes = std::vector<std::uint8_t>;

class ByteWriter {
public:
    void U8(unsigned v) { data_.push_back(std::uint8_t(v)); }
    void Be16(unsigned v) {
        U8(v >> 8);
        U8(v);
    }
    void Be32(std::uint32_t v) {
        Be16(v >> 16);
        Be16(v & 0xFFFFU);
    }
    void Le16(unsigned v) {
        U8(v);
        U8(v >> 8);
    }
    void Le32(std::uint32_t v) {
        Le16(v & 0xFFFFU);
        Le16(v >> 16);
    }
    void Text(std::string_view s) { data_.insert(data_.end(), s.begin(), s.end()); }
    void Append(const Bytes& b) { data_.insert(data_.end(), b.begin(), b.end()); }
    void Zeros(std::size_t n) { data_.insert(data_.end(), n, 0); }
    void PadTo(std::size_t multiple) { Zeros((multiple - data_.size() % multiple) % multiple); }
    void PatchBe32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) data_[at + i] = std::uint8_t(v >> (24 - 8 * i));
    }
    std::size_t Size() const { return data_.size(); }
    Bytes Take() { return std::move(data_); }

private:
    Bytes data_;
};

}  // namespace imagegen
