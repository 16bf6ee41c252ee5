#pragma once
// Rectangles and the rounding integer scaling that the rendering computes
// its sizes with.
#include <cstdint>
#include <limits>

// Right and bottom are exclusive: a rectangle holds Right - Left columns.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    std::int32_t Width() const { return Right - Left; }
    std::int32_t Height() const { return Bottom - Top; }
    bool operator==(const TRect& other) const {
        return Left == other.Left && Top == other.Top && Right == other.Right && Bottom == other.Bottom;
    }
    bool operator!=(const TRect& other) const { return !(*this == other); }
};

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

inline TRect Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return TRect{left, top, right, bottom};
}

// a * b / c through a 64-bit product, rounded to the nearest integer with
// halves away from zero; -1 when c is 0 or the result does not fit in 32
// bits, as the system's MulDiv does. In a namespace of its own, so that the
// same code runs in every build and never meets the system's declaration.
namespace vd {

inline std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) return -1;
    const std::int64_t product = std::int64_t(a) * b;
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t divisor = c < 0 ? -std::int64_t(c) : std::int64_t(c);
    std::int64_t quotient = (magnitude + divisor / 2) / divisor;
    if ((product < 0) != (c < 0)) quotient = -quotient;
    if (quotient > std::numeric_limits<std::int32_t>::max() || quotient < std::numeric_limits<std::int32_t>::min())
        return -1;
    return std::int32_t(quotient);
}

}  // namespace vd
