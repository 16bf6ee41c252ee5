#pragma once
// Which pointer movement ends the full-screen saver: a move of more than the
// tolerance in either axis from where the pointer stood when the window was
// created. The reference never moves, so slow drift counts.
#include <cstdint>

constexpr std::int32_t kPointerTolerance = 30;

inline bool PointerLeftStart(std::int32_t startX, std::int32_t startY, std::int32_t x, std::int32_t y) {
    auto distance = [](std::int32_t from, std::int32_t to) {
        const std::int64_t d = std::int64_t(to) - from;
        return d < 0 ? -d : d;
    };
    return distance(startX, x) > kPointerTolerance || distance(startY, y) > kPointerTolerance;
}
