#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Display.h"

namespace {

struct LayoutCase {
    const char* name;
    std::vector<TRect> monitors;  // the primary first
    TRect virtualScreen;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class MonitorLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MonitorLayouts, VirtualScreenHoldsEveryMonitorAndNoMore) {
    EXPECT_EQ(VirtualScreen(GetParam().monitors), GetParam().virtualScreen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorLayouts,
    ::testing::Values(
        LayoutCase{"PrimaryAlone", {Rect(0, 0, 1024, 768)}, Rect(0, 0, 1024, 768)},
        LayoutCase{"LeftOfThePrimary", {Rect(0, 0, 1024, 768), Rect(-800, 0, 0, 600)}, Rect(-800, 0, 1024, 768)},
        LayoutCase{"AboveThePrimary", {Rect(0, 0, 1024, 768), Rect(100, -600, 900, 0)}, Rect(0, -600, 1024, 768)},
        LayoutCase{
            "PortraitRightAndLowerDown", {Rect(0, 0, 1024, 768), Rect(1024, 200, 1624, 1000)}, Rect(0, 0, 1624, 1000)},
        LayoutCase{"ThreeAroundThePrimary",
                   {Rect(0, 0, 3840, 2160), Rect(-3840, -500, 0, 1660), Rect(3840, 400, 5920, 2560)},
                   Rect(-3840, -500, 5920, 2560)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
