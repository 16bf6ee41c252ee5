#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "forms/InputRules.h"

namespace {

struct MoveCase {
    const char* name;
    std::int32_t startX, startY, x, y;
    bool ends;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class PointerMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PointerMoves, EndOnlyBeyondThirtyPixelsInOneAxis) {
    const MoveCase& c = GetParam();
    EXPECT_EQ(PointerLeftStart(c.startX, c.startY, c.x, c.y), c.ends);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerMoves,
    ::testing::Values(MoveCase{"NoMove", 640, 512, 640, 512, false},
                      MoveCase{"ThirtyRightAndDown", 640, 512, 670, 542, false},
                      MoveCase{"ThirtyLeftAndUp", 640, 512, 610, 482, false},
                      MoveCase{"ThirtyOneRight", 640, 512, 671, 512, true},
                      MoveCase{"ThirtyOneLeft", 640, 512, 609, 512, true},
                      MoveCase{"ThirtyOneDown", 640, 512, 640, 543, true},
                      MoveCase{"ThirtyOneUp", 640, 512, 640, 481, true},
                      MoveCase{"ThirtyOneRightThirtyDown", 640, 512, 671, 542, true},
                      MoveCase{"FromTheOriginToNegative", 0, 0, -31, 0, true},
                      MoveCase{"NegativeStart", -20, -20, 10, 10, false},
                      MoveCase{"FarApartDoesNotOverflow", -2147483647 - 1, 0, 2147483647, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
