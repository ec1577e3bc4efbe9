#include "core/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RotateTest, QuarterTurnsTurnTheExpectedAxes) {
    const Vector3 x = RotateX(Vector3{0, 1, 0}, 90.0f);
    EXPECT_EQ(x.x, 0.0f);
    EXPECT_NEAR(x.y, -4.37e-8f, 1e-9f);
    EXPECT_EQ(x.z, 1.0f);
}
