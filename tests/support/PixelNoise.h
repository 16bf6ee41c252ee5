#pragma once
// Repeatable pseudo-random bytes for pixel tests: every byte value occurs,
// and each seed gives its own run.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixel_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Noise(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    for (std::uint8_t& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = std::uint8_t(seed >> 24);
    }
    return bytes;
}

}  // namespace pixel_test
