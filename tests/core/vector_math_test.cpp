/*
 * Checks the vector and triangle helpers with small inputs whose results can be worked out by
 * hand. The rotations come in a float form and a whole-degree form, chosen by the type of the
 * angle argument, and the tests pin down where the two agree and where they differ. The rest
 * covers products, normals, lighting and visibility. Degenerate and not-a-number input gets fixed
 * results too, so changing how those cases fall out will fail here.
 */
#include "core/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Unlike ==, a byte comparison lets not-a-number match itself and tells -0 from 0.
bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The normal starts at zero, so a nonzero one seen later must have been written by the code under
// test.
Triangle MakeTriangle(Vector3 p0, Vector3 p1, Vector3 p2) {
    Triangle t{};
    const Vector3 p[3] = {p0, p1, p2};
    for (int i = 0; i < 3; ++i) t.vertex[i] = Vertex{p[i].x, p[i].y, p[i].z, 0, 0, 0};
    return t;
}

}  // namespace

TEST(RotateTest, QuarterTurnsFollowTheRightHandedAxes) {
    struct Case {
        // This pointer type selects the float overload; the rotations also have a whole-degree
        // one.
        Vector3 (*rotate)(Vector3, float);
        Vector3 in, out;
    };
    // The float nearest pi/2 is slightly above it, which leaves about -4.37e-8 in place of 0.
    const Case cases[] = {
        {RotateX, {0, 1, 0}, {0, -4.371139e-8f, 1}},
        {RotateY, {0, 0, 1}, {1, 0, -4.371139e-8f}},
        {RotateZ, {1, 0, 0}, {-4.371139e-8f, 1, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 r = c.rotate(c.in, 90.0f);
        // The tolerance is far smaller than 4.37e-8, so a result snapped to exactly 0 would fail.
        EXPECT_NEAR(r.x, c.out.x, 1e-12f);
        EXPECT_NEAR(r.y, c.out.y, 1e-12f);
        EXPECT_NEAR(r.z, c.out.z, 1e-12f);
    }
}

TEST(RotateTest, UnchangedComponentIsCopiedAndZeroAnglesKeepFiniteInput) {
    const Vector3 v{1.25f, -3.5f, 7.0f};
    EXPECT_TRUE(SameBits(RotateX(v, 0.0f), v));
    EXPECT_TRUE(SameBits(RotateY(v, 0.0f), v));
    EXPECT_TRUE(SameBits(RotateZ(v, 0.0f), v));
    // The component along the axis takes no part in the turn and must come back exactly, whatever
    // the angle.
    EXPECT_EQ(RotateX(v, 33.0f).x, v.x);
    EXPECT_EQ(RotateY(v, 33.0f).y, v.y);
    EXPECT_EQ(RotateZ(v, 33.0f).z, v.z);
}

TEST(RotateTest, WholeDegreeZeroReturnsEvenNonFiniteInputBitForBit) {
    const Vector3 v{kInf, kNaN, -kInf};
    const Vector3 centre{1, 2, 3};
    // The literal 0 is an int and picks the whole-degree form, while 0.0f further down picks the
    // float form.
    EXPECT_TRUE(SameBits(RotateX(v, 0), v));
    EXPECT_TRUE(SameBits(RotateY(v, 0), v));
    EXPECT_TRUE(SameBits(RotateZ(v, 0), v));
    EXPECT_TRUE(SameBits(RotateAroundX(v, centre, 0), v));
    EXPECT_TRUE(SameBits(RotateAroundY(v, centre, 0), v));
    EXPECT_TRUE(SameBits(RotateAroundZ(v, centre, 0), v));
    // The float form multiplies the infinite companion by sin 0 and gets not-a-number.
    EXPECT_TRUE(std::isnan(RotateX(Vector3{0, 1, kInf}, 0.0f).y));
}

TEST(RotateTest, WholeDegreeFormEqualsFloatFormForNonZeroAngles) {
    const Vector3 v{3.0f, -2.0f, 5.5f};
    // These whole numbers convert to float exactly, so both forms start from the same angle and
    // must agree in each bit.
    for (int32_t degrees : {1, -45, 90, 359, 720, -100000}) {
        EXPECT_TRUE(SameBits(RotateX(v, degrees), RotateX(v, static_cast<float>(degrees))));
        EXPECT_TRUE(SameBits(RotateZ(v, degrees), RotateZ(v, static_cast<float>(degrees))));
    }
}

TEST(RotateTest, AroundCentreTurnsAboutThatCentre) {
    const Vector3 centre{100.0f, 50.0f, -20.0f};
    // The point lies 1 to the right of the centre, so a half turn puts it 1 to the left, at x =
    // 99. Neighbouring floats there are about 7.6e-6 apart, hence the tolerance of 1e-5.
    const Vector3 r = RotateAroundY(Vector3{101.0f, 50.0f, -20.0f}, centre, 180.0f);
    EXPECT_NEAR(r.x, 99.0f, 1e-5f);
    EXPECT_EQ(r.y, 50.0f);
    EXPECT_NEAR(r.z, -20.0f, 1e-5f);
}

TEST(VectorProductTest, CrossDotNormalizeAndNormals) {
    const Vector3 c = CrossProduct({1, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(SameBits(c, Vector3{0, 0, 1}));
    // 1 * 4 - 2 * 5 + 3 * 6 = 12, exact in float.
    EXPECT_EQ(DotProduct({1, 2, 3}, {4, -5, 6}), 12.0f);
    const Vector3 n = Normalize({3, 0, 4});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_FLOAT_EQ(n.z, 0.8f);
    // A vector of length 0 has no direction and gives not-a-number in each component, so callers
    // must expect that.
    const Vector3 zero = Normalize({0, 0, 0});
    EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y) && std::isnan(zero.z));
    // Points on one line span no area, and their normal is the zero vector, not not-a-number.
    EXPECT_TRUE(SameBits(TriangleNormal({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), Vector3{0, 0, 0}));
    EXPECT_FLOAT_EQ(AngleCosine({2, 0, 0}, {1, 1, 0}), std::sqrt(0.5f));
}

TEST(TriangleTest, LightCosineStoresTheUnnormalizedNormal) {
    Triangle t = MakeTriangle({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    const float cosine = TriangleLightCosine(&t, Vector3{0, 0, 10});
    // The edges (2, 0, 0) and (0, 2, 0) have the cross product (0, 0, 4), stored with its length
    // of 4. The light lies along it, so the cosine is 1.
    EXPECT_TRUE(SameBits(t.normal, Vector3{0, 0, 4}));
    EXPECT_FLOAT_EQ(cosine, 1.0f);
    // Three points on one line give a zero normal, and dividing by its length yields not-a-number.
    Triangle flat = MakeTriangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
    EXPECT_TRUE(std::isnan(TriangleLightCosine(&flat, Vector3{0, 0, 1})));
}

TEST(TriangleTest, VisibilityFollowsProjectedWinding) {
    struct Case {
        Vector3 p0, p1, p2, eye;
        int32_t visible;
    };
    // In x and y the first triangle's edges (10, 0) and (10, 10) have the cross product 100, which
    // counts as visible. Swapping the first two points turns it into -100, so the same triangle is
    // seen from behind.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {50, 50, 150}, 1},
        {{10, 0, 0}, {0, 0, 0}, {10, 10, 0}, {50, 50, 150}, 0},
        {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {50, 50, 0}, 0},      // eye distance 0
        {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {50, 50, 150}, 0},     // projects to a line
        {{0, 0, kNaN}, {10, 0, 0}, {10, 10, 0}, {50, 50, 150}, 1}, // not-a-number counts visible
    };
    for (const Case& c : cases) {
        const Triangle t = MakeTriangle(c.p0, c.p1, c.p2);
        EXPECT_EQ(IsTriangleVisible(&t, c.eye), c.visible);
    }
}
