#pragma once
#include <cstdint>

// A display time in seconds as milliseconds: the product taken in 32 bits and
// read unsigned, so a negative setting gives a wait of weeks.
inline std::uint32_t DisplayTimeMs(std::int32_t imageTime) { return std::uint32_t(imageTime) * 1000u; }
