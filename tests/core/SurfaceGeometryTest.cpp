#include <gtest/gtest.h>

#include "platform/Geometry.h"
#include "tests/support/SurfaceMulDivCases.h"

TEST(SurfaceMulDiv, RoundsToNearestWithHalvesAwayFromZero) {
    for (const auto& c : surface_test::kMulDivCases)
        EXPECT_EQ(vd::MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}
