#include <gtest/gtest.h>

#include "platform/Geometry.h"
#include "SurfaceMulDivCases.h"

TEST(SurfaceMulDiv, RoundsToNearestWithHalvesAwayFromZero) {
    for (const auto& c : surface_test::kMulDivCases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}
