// One marble: the colour spread, projection, coverage, refusals, shading and blending.
#include "marble_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "literal_marbles.h"
#include "marble_color_hue.h"

namespace {

TEST(ApplyColorHueTest, SpreadsChannelsAboutTheirTruncatedMean) {
    struct Case {
        uint32_t colour;
        float factor;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x000000FF, 2.0f, 0x000000FF},   // g = 85: red 425 -> 255, others -85 -> 0
        {0x00102030, 2.0f, 0x00002040},   // g = 32: red 64, green 32, blue 0
        {0x00102030, 0.5f, 0x00182028},   // halfway to the mean
        {0x00102030, 0.0f, 0x00202020},   // the mean itself
        {0x00102030, 1.0f, 0x00102030},   // unchanged
        {0x00FF0000, 10.0f, 0x00FF0000},  // blue 85 + 170 * 10 -> 255
        {0x00010203, 3.0f, 0x00000205},   // g = 2: red 2 + 1 * 3, blue 2 - 1 * 3 -> 0
        {0x00010204, 0.5f, 0x00010203},   // g = 7 / 3 = 2: red trunc(3), blue trunc(1.5)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplyColorHue(c.colour, c.factor), c.expected)
            << std::hex << c.colour << " x " << c.factor;
    }
}

TEST(ApplyColorHueTest, GreyStaysForEveryFactorAndHighBitsAreDropped) {
    for (uint32_t grey : {0x00000000u, 0x00808080u, 0x00FFFFFFu, 0x00373737u}) {
        for (float factor : {0.0f, 0.3f, 1.0f, 2.0f, 10.0f, -4.0f}) {
            EXPECT_EQ(ApplyColorHue(grey, factor), grey) << std::hex << grey << " x " << factor;
        }
    }
    EXPECT_EQ(ApplyColorHue(0xAB102030, 1.0f), 0x00102030u);
    EXPECT_EQ(ApplyColorHue(0x00102030, std::numeric_limits<float>::quiet_NaN()), 0u);
}

// A target of width x height render rows filled with one byte value, with guard rows of
// another value around it.
struct Target {
    std::vector<uint8_t> bytes;
    ImageView view;
    int32_t stride;

    Target(int32_t width, int32_t height, int32_t rowDivisor = 1, uint8_t fill = 0,
           int32_t bytesPerPixel = 3)
        : stride((width * bytesPerPixel + 3) / 4 * 4) {
        const int32_t rows = height / rowDivisor;
        bytes.assign(static_cast<size_t>(stride) * (rows + 2), 0xEE);
        for (int32_t r = 1; r <= rows; ++r) {
            for (int32_t k = 0; k < width * bytesPerPixel; ++k) {
                bytes[static_cast<size_t>(r) * stride + k] = fill;
            }
        }
        view = ImageView{bytes.data() + stride, bytesPerPixel, stride, width, height, rowDivisor};
    }
    const uint8_t* Pixel(int32_t x, int32_t storedRow) const {
        return view.bits + static_cast<ptrdiff_t>(storedRow) * stride + x * view.bytesPerPixel;
    }
};

const MarbleLight kFrontLight{Vector3{0.0f, 0.0f, 1.0f}, 0x00FFFFFF, 3000};

TEST(DrawMarbleTest, ProjectedDiscCoversTheTruncatedDistances) {
    // Centre of a 100 x 100 target at depth 1 seen from 3000: s = 3000 / 3001, R' = 10.796.
    Target target(100, 100);
    const Vector3 centre{50.0f, 50.0f, 1.0f};
    const MarbleShade flat{0x00336699, 0.0f, 3};  // impact 0: a flat disc in its colour
    DrawMarble(&target.view, &kFrontLight, &centre, 10.8f, &flat, 1.0f);
    // X' = Y' = 50 exactly, trunc(R') = 10: a pixel counts when trunc(sqrt(dx^2 + dy^2)) <= 10,
    // that is dx^2 + dy^2 < 121 for whole offsets; the box is rows and columns 39 to 61.
    int32_t covered = 0;
    for (int32_t y = 0; y < 100; ++y) {
        for (int32_t x = 0; x < 100; ++x) {
            const int32_t d2 = (x - 50) * (x - 50) + (y - 50) * (y - 50);
            const uint8_t* pixel = target.Pixel(x, y);
            if (d2 < 121) {
                ++covered;
                ASSERT_EQ(pixel[0], 0x33) << x << "," << y;
                ASSERT_EQ(pixel[1], 0x66) << x << "," << y;
                ASSERT_EQ(pixel[2], 0x99) << x << "," << y;
            } else {
                ASSERT_EQ(pixel[0] | pixel[1] | pixel[2], 0) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(covered, 373);
}

TEST(DrawMarbleTest, RefusedMarblesDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const MarbleShade shade{0x00FFFFFF, 1.0f, 3};
    struct Case {
        const char* what;
        Vector3 centre;
        float radius;
        float opacity;
        int32_t bytesPerPixel;
        int32_t width, height;
    };
    const Case cases[] = {
        {"at the eye", {50, 50, -3000.0f}, 10.8f, 1.0f, 3, 100, 100},
        {"behind the eye", {50, 50, -4000.0f}, 10.8f, 1.0f, 3, 100, 100},
        // Depth ahead of the eye 5, radius 10.8: the viewer is inside the sphere.
        {"holding the eye", {50, 50, -2995.0f}, 10.8f, 1.0f, 3, 100, 100},
        // Depth ahead of the eye just below the radius: the sphere reaches the eye's plane.
        {"reaching the eye's plane", {50, 50, -2989.25f}, 10.8f, 1.0f, 3, 100, 100},
        {"depth not a number", {50, 50, nan}, 10.8f, 1.0f, 3, 100, 100},
        {"opacity 0", {50, 50, 1.0f}, 10.8f, 0.0f, 3, 100, 100},
        {"opacity not a number", {50, 50, 1.0f}, 10.8f, nan, 3, 100, 100},
        {"pixel size 0", {50, 50, 1.0f}, 10.8f, 1.0f, 0, 100, 100},
        {"pixel size 5", {50, 50, 1.0f}, 10.8f, 1.0f, 5, 100, 100},
        // At depth 0 (s = 1) a marble at x = 109.9 reaches column 99 (distance 10.9, truncated
        // 10), but its clamped box is the single column 99.
        {"single last column", {109.9f, 50, 0.0f}, 10.8f, 1.0f, 3, 100, 100},
        {"single last row", {50, 109.9f, 0.0f}, 10.8f, 1.0f, 3, 100, 100},
        // x = -10.7995 reaches column 0 (distance 10.7995), but x1 = trunc(0.9995) = 0.
        {"single first column", {-10.7995f, 50, 0.0f}, 10.8f, 1.0f, 3, 100, 100},
        {"left of the target", {-40.0f, 50, 0.0f}, 10.8f, 1.0f, 3, 100, 100},
        {"centre not a number", {nan, 50, 0.0f}, 10.8f, 1.0f, 3, 100, 100},
        {"radius not a number", {50, 50, 0.0f}, nan, 1.0f, 3, 100, 100},
    };
    for (const Case& c : cases) {
        Target target(c.width, c.height, 1, 7, 3);
        ImageView view = target.view;
        view.bytesPerPixel = c.bytesPerPixel;
        const std::vector<uint8_t> before = target.bytes;
        DrawMarble(&view, &kFrontLight, &c.centre, c.radius, &shade, c.opacity);
        EXPECT_TRUE(target.bytes == before) << c.what;
    }
    Target target(100, 100, 1, 7);
    const std::vector<uint8_t> before = target.bytes;
    const Vector3 centre{50, 50, 1};
    DrawMarble(nullptr, &kFrontLight, &centre, 10.8f, &shade, 1.0f);
    DrawMarble(&target.view, nullptr, &centre, 10.8f, &shade, 1.0f);
    DrawMarble(&target.view, &kFrontLight, nullptr, 10.8f, &shade, 1.0f);
    DrawMarble(&target.view, &kFrontLight, &centre, 10.8f, nullptr, 1.0f);
    EXPECT_EQ(target.bytes, before);
}

TEST(DrawMarbleTest, MarbleJustBeforeTheEyesPlaneFillsTheClampedBox) {
    Target target(64, 48, 1, 7);
    // 11 ahead of the eye, just more than its radius: s = 3000 / 11, R' about 2945.
    const Vector3 centre{32.0f, 24.0f, -2989.0f};
    const MarbleShade flat{0x00010203, 0.0f, 3};
    DrawMarble(&target.view, &kFrontLight, &centre, 10.8f, &flat, 1.0f);
    for (int32_t y = 0; y < 48; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            const uint8_t* pixel = target.Pixel(x, y);
            ASSERT_EQ(pixel[0] << 16 | pixel[1] << 8 | pixel[2], 0x010203) << x << "," << y;
        }
    }
    EXPECT_EQ(target.bytes[0], 0xEE);                        // guard row below
    EXPECT_EQ(target.bytes[target.bytes.size() - 1], 0xEE);  // guard row above
}

TEST(DrawMarbleTest, CentrePixelFollowsTheLightCosine) {
    // At the centre of a marble at depth 0 on a whole pixel the normal is (0, 0, 1), so the
    // light cosine is the light direction's z: lit side toward the light colour by
    // e = (c * impact)^gloss, dark side toward black.
    struct Case {
        Vector3 light;
        float impact;
        int32_t gloss;
        uint32_t marble;
        uint32_t lightColour;
        uint32_t expected;  // 0x00BBGGRR
    };
    const Case cases[] = {
        {{0, 0, 1}, 1.0f, 3, 0x00000000, 0x00FFFFFF, 0x00FFFFFF},   // e = 1: the light colour
        {{0, 0, -1}, 1.0f, 3, 0x00FFFFFF, 0x00FFFFFF, 0x00000000},  // e = 1 dark: black
        {{0, 0, 1}, 0.5f, 1, 0x00000000, 0x00C8C8C8, 0x00646464},   // e = 0.5: halfway
        {{0, 0, 1}, 0.5f, 2, 0x00000000, 0x00C8C8C8, 0x00323232},   // e = 0.25
        {{0, 0, -1}, 0.5f, 1, 0x00C8C8C8, 0x00FFFFFF, 0x00646464},  // dark, e = 0.5
        {{0, 0, 0}, 1.0f, 3, 0x00123456, 0x00FFFFFF, 0x00123456},   // no direction: flat
        {{0, 0, 1}, 1.0f, 0, 0x00123456, 0x00ABCDEF, 0x00ABCDEF},   // gloss 0: e = 1
        {{0, 0, 1}, 0.5f, -1, 0x00000000, 0x00FFFFFF, 0x00FFFFFF},  // e = 2: clamped to 255
        {{1, 0, 0}, 1.0f, 3, 0x00102030, 0x00FFFFFF, 0x00102030},   // cosine 0: e = 0
    };
    for (const Case& c : cases) {
        Target target(40, 40);
        const MarbleLight light{c.light, c.lightColour, 3000};
        const MarbleShade shade{c.marble, c.impact, c.gloss};
        const Vector3 centre{20.0f, 20.0f, 0.0f};
        DrawMarble(&target.view, &light, &centre, 8.0f, &shade, 1.0f);
        const uint8_t* pixel = target.Pixel(20, 20);
        EXPECT_EQ(static_cast<uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]), c.expected)
            << "light " << c.light.x << "," << c.light.y << "," << c.light.z << " gloss "
            << c.gloss;
    }
}

TEST(DrawMarbleTest, BlendsWithTheOpacityAndClampsOutside0To255) {
    struct Case {
        float opacity;
        uint8_t old;
        uint32_t marble;  // grey
        uint8_t expected;
    };
    const Case cases[] = {
        {1.0f, 100, 0x00C9C9C9, 201},   // replaces
        {0.5f, 100, 0x00C9C9C9, 150},   // 100 + 101 * 0.5
        {0.25f, 200, 0x00000000, 150},  // 200 - 200 * 0.25
        {2.0f, 100, 0x00C9C9C9, 255},   // 100 + 202 = 302 -> 255
        {-1.0f, 100, 0x00C9C9C9, 0},    // 100 - 101 = -1 -> 0
        {-0.5f, 100, 0x00000000, 150},  // 100 + 50
    };
    for (const Case& c : cases) {
        Target target(40, 40, 1, c.old);
        const MarbleShade flat{c.marble, 0.0f, 3};
        const Vector3 centre{20.0f, 20.0f, 0.0f};
        DrawMarble(&target.view, &kFrontLight, &centre, 8.0f, &flat, c.opacity);
        const uint8_t* pixel = target.Pixel(20, 20);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(pixel[i], c.expected) << "opacity " << c.opacity;
        EXPECT_EQ(target.Pixel(0, 0)[0], c.old);  // outside the disc
    }
}

TEST(DrawMarbleTest, HalfHeightVisitsEverySecondRenderRowOnce) {
    // The same marble in a 60 x 80 render space stored with 80 rows, and stored with 40 rows
    // of two render rows each: stored row r of the second holds render row 2r + (y0 & 1) of
    // the first, where y0 is the first row of the box.
    const Vector3 centre{30.0f, 41.0f, 1.0f};
    const MarbleLight light{Vector3{10, 10, 10}, 0x00FFFFFF, 3000};
    const MarbleShade shade{0x00345678, 1.0f, 3};
    Target full(60, 80, 1, 9);
    Target half(60, 80, 2, 9);
    DrawMarble(&full.view, &light, &centre, 12.0f, &shade, 0.7f);
    DrawMarble(&half.view, &light, &centre, 12.0f, &shade, 0.7f);
    // Y' = 40 + 1 * 3000/3001 = 40.9997, R' = 11.996: the box runs from render row 29 to 53;
    // rows 29 to 52 are covered (distance below 12), the visited ones are 29, 31, ..., 51.
    const int32_t y0 = 29;
    int32_t changedRows = 0;
    for (int32_t r = 0; r < 40; ++r) {
        const int32_t y = 2 * r + (y0 & 1);
        bool changed = false;
        for (int32_t x = 0; x < 60; ++x) {
            for (int32_t i = 0; i < 3; ++i) {
                ASSERT_EQ(half.Pixel(x, r)[i], full.Pixel(x, y)[i]) << x << "," << r;
                changed = changed || half.Pixel(x, r)[i] != 9;
            }
        }
        changedRows += changed ? 1 : 0;
    }
    EXPECT_EQ(changedRows, 12);
}

// DrawMarble against the literal per-pixel drawing, for marbles of every size and place,
// pixel sizes 1 to 4, both row divisors, boxes wider than DrawMarble's column room.
TEST(DrawMarbleTest, MatchesTheLiteralDrawingForRandomMarbles) {
    uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    auto uniform = [&](float low, float high) {
        return low + (high - low) * static_cast<float>(next() % 100000) / 100000.0f;
    };
    for (int32_t trial = 0; trial < 600; ++trial) {
        const int32_t bytesPerPixel = trial % 7 == 0 ? 1 + static_cast<int32_t>(next() % 4) : 3;
        const int32_t rowDivisor = next() % 3 == 0 ? 2 : 1;
        const int32_t width = 1 + static_cast<int32_t>(next() % 700);
        const int32_t height = rowDivisor * (1 + static_cast<int32_t>(next() % 90));
        Target fast(width, height, rowDivisor, 0, bytesPerPixel);
        for (size_t i = 0; i < fast.bytes.size(); ++i) fast.bytes[i] = static_cast<uint8_t>(next());
        Target literal = fast;
        literal.view.bits = literal.bytes.data() + literal.stride;
        const MarbleLight light{
            Vector3{uniform(-20, 20), uniform(-20, 20), next() % 9 == 0 ? 0.0f : uniform(-20, 20)},
            next() & 0xFFFFFF, next() % 10 == 0 ? static_cast<uint32_t>(next() % 20) : 3000u};
        const MarbleShade shade{next() & 0xFFFFFF, uniform(-0.5f, 1.5f),
                                static_cast<int32_t>(next() % 12) - 2};
        const Vector3 centre{uniform(-100, width + 100.0f), uniform(-100, height + 100.0f),
                             next() % 4 == 0 ? uniform(-2999.99f, -2900) : uniform(-2000, 10)};
        const float radius = next() % 5 == 0 ? uniform(0.1f, 3.0f) : uniform(3.0f, 60.0f);
        const float opacity = next() % 3 == 0 ? 1.0f : uniform(-0.5f, 1.5f);
        DrawMarble(&fast.view, &light, &centre, radius, &shade, opacity);
        DrawMarbleLiterally(&literal.view, &light, &centre, radius, &shade, opacity);
        ASSERT_EQ(fast.bytes, literal.bytes) << "trial " << trial;
    }
}

}  // namespace
