#pragma once
// MulDiv cases that the native implementation and the system's MulDiv (in the
// Windows tests) must both answer as listed.
#include <cstdint>

namespace surface_test {

struct MulDivCase {
    std::int32_t a, b, c, expected;
};

inline constexpr MulDivCase kMulDivCases[] = {
    {0, 5, 3, 0},
    {1200, 100, 1024, 117},  // 117.19: rounds down
    {900, 100, 117, 769},    // 769.23
    {256, 5, 100, 13},       // 12.8: rounds up
    {256, 15, 100, 38},      // 38.4
    {256, 100, 100, 256},
    {18, 96, 72, 24},
    {8, 96, 72, 11},  // 10.67
    {1, 1, 2, 1},     // halves go away from zero
    {3, 1, 2, 2},
    {-1, 1, 2, -1},
    {1, -1, 2, -1},
    {-1, -1, 2, 1},
    {-3, 1, 2, -2},
    {5, 1, -2, -3},
    {-5, 1, -2, 3},
    {-349, 1, 2, -175},
    {100000, 100000, 1000, 10000000},  // the product needs 64 bits
    {2000000000, 2000000000, 2000000000, 2000000000},
    {5, 5, 0, -1},           // no divisor
    {2147483647, 2, 1, -1},  // result beyond 32 bits
    {-2147483647, 2, 1, -1},
};

}  // namespace surface_test
