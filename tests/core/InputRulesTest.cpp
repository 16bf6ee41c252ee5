#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    TPointerStart start(TPoint{c.startX, c.startY});
    EXPECT_EQ(start.Left({c.x, c.y}, {0, 0}), c.ends);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerMoves,
    ::testing::Values(
        MoveCase{"NoMove", 640, 512, 640, 512, false}, MoveCase{"ThirtyRightAndDown", 640, 512, 670, 542, false},
        MoveCase{"ThirtyLeftAndUp", 640, 512, 610, 482, false}, MoveCase{"ThirtyOneRight", 640, 512, 671, 512, true},
        MoveCase{"ThirtyOneLeft", 640, 512, 609, 512, true}, MoveCase{"ThirtyOneDown", 640, 512, 640, 543, true},
        MoveCase{"ThirtyOneUp", 640, 512, 640, 481, true},
        MoveCase{"ThirtyOneRightThirtyDown", 640, 512, 671, 542, true},
        MoveCase{"FromTheOriginToNegative", 0, 0, -31, 0, true}, MoveCase{"NegativeStart", -20, -20, 10, 10, false},
        MoveCase{"FarApartDoesNotOverflow", -2147483647 - 1, 0, 2147483647, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Several windows, one per monitor, each with its client area at its own
// place on the screen; the messages of one run go in order to one start.
struct Message {
    TPoint Point;   // client coordinates of the window it came to
    TPoint Origin;  // that window's client area on the screen
    bool Ends;
};

struct RunCase {
    const char* name;
    std::optional<TPoint> start;  // none: the system could not say
    std::vector<Message> messages;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class PointerRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(PointerRuns, MeasureEveryWindowInScreenCoordinatesFromOneStart) {
    const RunCase& c = GetParam();
    TPointerStart start(c.start);
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
        const Message& m = c.messages[i];
        EXPECT_EQ(start.Left(m.Point, m.Origin), m.Ends)
            << "message " << i << " at (" << m.Point.X << ", " << m.Point.Y << ") in a window at (" << m.Origin.X
            << ", " << m.Origin.Y << ")";
    }
}

constexpr TPoint kPrimary{0, 0};
constexpr TPoint kLeftHead{-800, 0};   // 800 x 600 left of the primary
constexpr TPoint kHeadAbove{0, -768};  // 1024 x 768 above the primary

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerRuns,
    ::testing::Values(
        RunCase{"PrimaryAsBefore", TPoint{640, 512}, {{{670, 542}, kPrimary, false}, {{671, 512}, kPrimary, true}}},
        RunCase{"TwentyPixelsOnTheLeftHead",
                TPoint{-400, 300},
                {{{400, 300}, kLeftHead, false},
                 {{420, 300}, kLeftHead, false},
                 {{380, 320}, kLeftHead, false},
                 {{430, 330}, kLeftHead, false}}},
        RunCase{"ThirtyOneOnTheLeftHead",
                TPoint{-400, 300},
                {{{431, 300}, kLeftHead, true}, {{400, 269}, kLeftHead, true}}},
        RunCase{"TwentyUpOnAHeadAbove",
                TPoint{500, -400},
                {{{500, 368}, kHeadAbove, false}, {{500, 348}, kHeadAbove, false}, {{500, 337}, kHeadAbove, true}}},
        RunCase{"AcrossTheEdgeBetweenHeads",
                TPoint{10, 100},
                {{{790, 100}, kLeftHead, false}, {{780, 100}, kLeftHead, false}, {{779, 100}, kLeftHead, true}}},
        RunCase{"UnknownStartTakesTheFirstMessage",
                std::nullopt,
                {{{500, 400}, kPrimary, false}, {{530, 430}, kPrimary, false}, {{500, 431}, kPrimary, true}}},
        RunCase{"UnknownStartOnTheLeftHead",
                std::nullopt,
                {{{100, 100}, kLeftHead, false}, {{120, 80}, kLeftHead, false}, {{0, 100}, kPrimary, true}}},
        RunCase{"FarOriginsDoNotOverflow",
                TPoint{2147483647, 0},
                {{{2147483647, 0}, {2147483647, 0}, true}, {{-1, 0}, {-2147483647 - 1, 0}, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
