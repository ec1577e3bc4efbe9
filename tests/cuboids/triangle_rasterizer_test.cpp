#include "cuboids/triangle_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr uint8_t kBackground = 0;

// A render target of 3-byte pixels with a guard band of whole rows above and below and a
// padded stride, plus an optional depth buffer of one entry per stored pixel.
struct Canvas {
    static constexpr int32_t kGuardRows = 2;
    static constexpr int32_t kPadding = 5;
    int32_t width, storedRows, rowDivisor, stride;
    std::vector<uint8_t> memory;
    std::vector<float> depth;
    ImageView view;

    Canvas(int32_t w, int32_t h, int32_t divisor = 1)
        : width(w), storedRows(h), rowDivisor(divisor), stride(w * 3 + kPadding) {
        memory.assign(static_cast<size_t>(stride) * (h + 2 * kGuardRows), 0xEE);
        for (int32_t r = 0; r < h; ++r) std::memset(Row(r), kBackground, static_cast<size_t>(w) * 3);
        depth.assign(static_cast<size_t>(w) * h, 9999.0f);
        view = ImageView{Row(0), 3, stride, w, h * divisor, divisor};
    }
    uint8_t* Row(int32_t storedRow) {
        return memory.data() + static_cast<size_t>(storedRow + kGuardRows) * stride;
    }
    const uint8_t* Pixel(int32_t x, int32_t storedRow) { return Row(storedRow) + x * 3; }
    bool Written(int32_t x, int32_t storedRow) {
        const uint8_t* p = Pixel(x, storedRow);
        return p[0] != kBackground || p[1] != kBackground || p[2] != kBackground;
    }
    // True when every byte outside the pixels of the target still holds the guard value.
    bool OutsideUntouched() const {
        for (size_t i = 0; i < memory.size(); ++i) {
            const int64_t row = static_cast<int64_t>(i / stride) - kGuardRows;
            const int64_t column = static_cast<int64_t>(i % stride);
            const bool inside = row >= 0 && row < storedRows && column < width * 3;
            if (!inside && memory[i] != 0xEE) return false;
        }
        return true;
    }
};

SceneParams Scene(float* depth, int32_t outline = 0) {
    return SceneParams{{10.0f, 0.0f, 0.0f}, 0x00FFFFFF, 150, depth, outline, nullptr};
}

Vertex At(float x, float y, float z = 0.0f, float u = 0.0f, float v = 0.0f) {
    return Vertex{x, y, z, u, v, 0.0f};
}

Triangle Flat(Vertex a, Vertex b, Vertex c, uint32_t colour, float impact = 0.0f,
              int32_t gloss = 1) {
    Triangle t{};
    t.vertex[0] = a;
    t.vertex[1] = b;
    t.vertex[2] = c;
    t.colour = colour;
    t.impact = impact;
    t.gloss = gloss;
    return t;
}

// The columns written in one stored row, as (first, last); (-1, -1) for none. Fails when the
// written pixels are not one run.
std::pair<int32_t, int32_t> WrittenRun(Canvas& canvas, int32_t row) {
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < canvas.width; ++x) {
        if (!canvas.Written(x, row)) continue;
        if (first < 0) first = x;
        EXPECT_TRUE(last < 0 || last == x - 1) << "row " << row << " has a gap before " << x;
        last = x;
    }
    return {first, last};
}

// The worked example: a two-section triangle whose spans are known column by column.
TEST(DrawTriangleTest, WorkedExampleSpansInEveryVertexOrder) {
    const Vertex a = At(10.5f, 10.5f), b = At(26.5f, 14.5f), c = At(18.5f, 18.5f);
    const Vertex orders[6][3] = {{a, b, c}, {a, c, b}, {b, a, c}, {b, c, a}, {c, a, b}, {c, b, a}};
    const std::pair<int32_t, int32_t> spans[] = {{10, 10}, {11, 14}, {12, 18}, {13, 22}, {14, 26},
                                                 {15, 24}, {16, 22}, {17, 20}, {18, 18}};
    for (const auto& order : orders) {
        Canvas canvas(100, 100);
        SceneParams scene = Scene(nullptr);
        Triangle t = Flat(order[0], order[1], order[2], 0x00804020);
        ASSERT_EQ(1, DrawTriangle(&canvas.view, &scene, &t));
        for (int32_t row = 0; row < 100; ++row) {
            const auto run = WrittenRun(canvas, row);
            if (row >= 10 && row <= 18) {
                EXPECT_EQ(spans[row - 10], run) << "row " << row;
            } else {
                EXPECT_EQ(-1, run.first) << "row " << row;
            }
        }
        const uint8_t* p = canvas.Pixel(20, 13);  // impact 0: the flat colour unchanged
        EXPECT_EQ(0x80, p[0]);  // blue
        EXPECT_EQ(0x40, p[1]);  // green
        EXPECT_EQ(0x20, p[2]);  // red
        EXPECT_TRUE(canvas.OutsideUntouched());
    }
}

// With the outline bit the first and last row of each section (so the doubled middle row 14
// in full) and both ends of every span are white.
TEST(DrawTriangleTest, OutlineMarksSectionRowsAndSpanEnds) {
    Canvas canvas(100, 100);
    SceneParams scene = Scene(nullptr, 3);
    Triangle t = Flat(At(10.5f, 10.5f), At(26.5f, 14.5f), At(18.5f, 18.5f), 0x00804020);
    ASSERT_EQ(1, DrawTriangle(&canvas.view, &scene, &t));
    for (int32_t row = 10; row <= 18; ++row) {
        const auto run = WrittenRun(canvas, row);
        for (int32_t x = run.first; x <= run.second; ++x) {
            const bool white =
                row == 10 || row == 14 || row == 18 || x == run.first || x == run.second;
            EXPECT_EQ(white ? 255 : 0x80, canvas.Pixel(x, row)[0]) << x << "," << row;
            EXPECT_EQ(white ? 255 : 0x20, canvas.Pixel(x, row)[2]) << x << "," << row;
        }
    }
}

TEST(DrawTriangleTest, ThreeVerticesInOneRowDrawOneSpanFromTopToMiddle) {
    struct Case {
        float x0, x1, x2;
        int32_t first, last;
    };
    const Case cases[] = {{3.5f, 9.5f, 20.5f, 3, 9}, {9.5f, 3.5f, 20.5f, 3, 9},
                          {20.5f, 3.5f, 9.5f, 3, 20}, {6.2f, 6.9f, 30.0f, 6, 6}};
    for (const Case& c : cases) {
        // The points are collinear, so the face has no normal and its light is not a number,
        // which darkens the flat colour; the outline bit still paints every pixel of the row.
        Canvas canvas(40, 10);
        SceneParams scene = Scene(canvas.depth.data(), 1);
        Triangle t = Flat(At(c.x0, 4.5f), At(c.x1, 4.5f), At(c.x2, 4.5f), 0x00FFFFFF);
        ASSERT_EQ(1, DrawTriangle(&canvas.view, &scene, &t));
        for (int32_t row = 0; row < 10; ++row) {
            const auto run = WrittenRun(canvas, row);
            if (row == 4) {
                EXPECT_EQ(std::make_pair(c.first, c.last), run) << c.x0 << " " << c.x1;
            } else {
                EXPECT_EQ(-1, run.first);
            }
        }
    }
}

// A 2 x 2 texture whose channel 0 holds 10, 30 (top row) and 50, 70 (lower row); every pixel
// of the triangle samples (0.5, 0.25).
TEST(DrawTriangleTest, BilinearTexelAndLight) {
    const uint8_t texels[] = {10, 1, 200, 30, 3, 100,  // row 0: p00, p10
                              50, 5, 0,   70, 9, 50};  // row 1: p01, p11
    std::vector<uint8_t> memory(texels, texels + sizeof texels);
    const ImageView texture{memory.data(), 3, 6, 2, 2, 1};
    struct Case {
        Vector3 light;
        float impact;
        uint8_t expected[3];
    };
    // Channel 0: a = 20, b = 60, T = 30; channel 1: a = 2, b = 7, T = 3; channel 2: a = 150,
    // b = 25, T = 118.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, 0.0f, {30, 3, 118}},       // no light
        {{0.0f, 0.0f, 1.0f}, 0.5f, {142, 129, 186}},   // facing the light: toward white
        {{0.0f, 0.0f, -1.0f}, 0.5f, {15, 1, 59}},      // facing away: toward black
        {{0.0f, 0.0f, 1.0f}, 2.0f, {255, 255, 255}},   // P = 2 clamps up
        {{0.0f, 0.0f, -1.0f}, 2.0f, {0, 0, 0}},        // and down
    };
    for (const Case& c : cases) {
        Canvas canvas(20, 10);
        SceneParams scene{c.light, 0x00FFFFFF, 150, nullptr, 0, nullptr};
        // One pixel, (5, 3); the points wind so that TriangleNormal points toward +z.
        Triangle t = Flat(At(5.2f, 3.3f, 0, 0.5f, 0.25f), At(5.7f, 3.3f, 0, 0.5f, 0.25f),
                          At(5.4f, 3.9f, 0, 0.5f, 0.25f), 0, c.impact, 1);
        t.texture = &texture;
        ASSERT_EQ(1, DrawTriangle(&canvas.view, &scene, &t));
        ASSERT_GT(t.normal.z, 0.0f);
        const uint8_t* p = canvas.Pixel(5, 3);
        EXPECT_EQ(c.expected[0], p[0]) << c.light.z << " " << c.impact;
        EXPECT_EQ(c.expected[1], p[1]) << c.light.z << " " << c.impact;
        EXPECT_EQ(c.expected[2], p[2]) << c.light.z << " " << c.impact;
    }
}

// At the texture's last column there is no horizontal filtering, at its last row no vertical.
TEST(DrawTriangleTest, TexelsAtTheRightAndLowerBorder) {
    const uint8_t texels[] = {0, 0, 0, 100, 100, 100,  // row 0
                              200, 200, 200, 40, 40, 40};  // row 1
    std::vector<uint8_t> memory(texels, texels + sizeof texels);
    const ImageView texture{memory.data(), 3, 6, 2, 2, 1};
    struct Case {
        float u, v;
        uint8_t expected;
    };
    const Case cases[] = {
        {1.5f, 0.5f, 70},   // last column: 100 + (40 - 100) * 0.5
        {0.5f, 1.5f, 120},  // last row: 200 + (40 - 200) * 0.5
        {1.5f, 1.5f, 40},   // both: the texel itself
        {0.5f, 0.5f, 85},   // inside: a = 50, b = 120, T = 85
    };
    for (const Case& c : cases) {
        Canvas canvas(20, 10);
        SceneParams scene = Scene(nullptr);
        Triangle t = Flat(At(5.5f, 3.5f, 0, c.u, c.v), At(5.6f, 3.5f, 0, c.u, c.v),
                          At(5.55f, 3.8f, 0, c.u, c.v), 0);
        t.texture = &texture;
        ASSERT_EQ(1, DrawTriangle(&canvas.view, &scene, &t));
        EXPECT_EQ(c.expected, canvas.Pixel(5, 3)[0]) << c.u << "," << c.v;
    }
}

TEST(DrawTriangleTest, FlatColourFacingAndAwayFromTheLight) {
    struct Case {
        Vector3 light;
        float impact;
        int32_t gloss;
        uint8_t expected[3];
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, 0.5f, 1, {127, 127, 255}},
        {{0.0f, 0.0f, -1.0f}, 0.5f, 1, {0, 0, 127}},
        // A light along the face gives L = 0, which counts as facing it: with gloss 0, P is 1
        // and the face takes the light colour.
        {{10.0f, 0.0f, 0.0f}, 0.5f, 0, {255, 255, 255}},
        {{10.0f, 0.0f, 0.0f}, 0.5f, 1, {0, 0, 255}},  // P = 0: the colour unchanged
    };
    for (const Case& c : cases) {
        Canvas canvas(20, 10);
        SceneParams scene{c.light, 0x00FFFFFF, 150, nullptr, 0, nullptr};
        Triangle t = Flat(At(2.5f, 2.5f), At(12.5f, 2.5f), At(2.5f, 8.5f), 0x000000FF, c.impact,
                          c.gloss);
        ASSERT_EQ(1, DrawTriangle(&canvas.view, &scene, &t));
        const uint8_t* p = canvas.Pixel(4, 4);
        EXPECT_EQ(c.expected[0], p[0]) << c.light.z << " " << c.gloss;
        EXPECT_EQ(c.expected[1], p[1]) << c.light.z << " " << c.gloss;
        EXPECT_EQ(c.expected[2], p[2]) << c.light.z << " " << c.gloss;
    }
}

// A pixel is drawn only when it lies more than 0.01 nearer than the stored depth.
TEST(DrawTriangleTest, DepthTest) {
    struct Case {
        float stored, z;
        bool drawn;
    };
    const Case cases[] = {
        {5.0f, 4.995f, false},
        {5.0f, 4.98f, true},
        {5.0f, 5.0f, false},
        {9999.0f, 9998.98f, true},
        {1.0e15f, 1.0e15f, false},  // z + 0.01 equals the stored value exactly
        {-3.0f, -3.02f, true},
    };
    for (const Case& c : cases) {
        Canvas canvas(20, 10);
        std::fill(canvas.depth.begin(), canvas.depth.end(), c.stored);
        SceneParams scene = Scene(canvas.depth.data());
        scene.eyeDistance = 4000000000u;  // large enough that the projection barely moves
        const float x = 10.0f, y = 5.0f;  // the target's centre: unmoved by the projection
        Triangle t = Flat(At(x + 0.1f, y + 0.1f, c.z), At(x + 0.3f, y + 0.1f, c.z),
                          At(x + 0.2f, y + 0.2f, c.z), 0x00FFFFFF);
        ASSERT_EQ(1, DrawTriangle(&canvas.view, &scene, &t));
        const float entry = canvas.depth[static_cast<size_t>(5) * 20 + 10];
        EXPECT_EQ(c.drawn, canvas.Written(10, 5)) << c.stored << " vs " << c.z;
        EXPECT_EQ(c.drawn ? c.z : c.stored, entry) << c.stored << " vs " << c.z;
    }
}

TEST(DrawTriangleTest, WithoutDepthBufferTheLastTriangleWins) {
    Canvas canvas(20, 10);
    SceneParams scene = Scene(nullptr);
    Triangle near = Flat(At(1.5f, 1.5f, -5.0f), At(15.5f, 1.5f, -5.0f), At(1.5f, 8.5f, -5.0f),
                         0x00000011);
    Triangle far = Flat(At(1.5f, 1.5f, 50.0f), At(15.5f, 1.5f, 50.0f), At(1.5f, 8.5f, 50.0f),
                        0x00000022);
    DrawTriangle(&canvas.view, &scene, &near);
    DrawTriangle(&canvas.view, &scene, &far);
    EXPECT_EQ(0x22, canvas.Pixel(5, 4)[2]);
}

TEST(DrawTriangleTest, RejectsNullsAndVerticesInTheViewersPlane) {
    Canvas canvas(20, 10);
    std::vector<float> depthBefore = canvas.depth;
    SceneParams scene = Scene(canvas.depth.data());
    Triangle t = Flat(At(1.5f, 1.5f), At(15.5f, 1.5f, -150.0f), At(1.5f, 8.5f), 0x00FFFFFF);
    t.normal = Vector3{7.0f, 8.0f, 9.0f};
    EXPECT_EQ(0, DrawTriangle(&canvas.view, &scene, &t));
    EXPECT_EQ(7.0f, t.normal.x);
    EXPECT_EQ(depthBefore, canvas.depth);
    for (int32_t row = 0; row < 10; ++row) EXPECT_EQ(-1, WrittenRun(canvas, row).first);
    t.vertex[1].z = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(0, DrawTriangle(&canvas.view, &scene, &t));
    EXPECT_EQ(7.0f, t.normal.x);
    EXPECT_EQ(depthBefore, canvas.depth);
    t.vertex[1].z = 0.0f;
    EXPECT_EQ(0, DrawTriangle(nullptr, &scene, &t));
    EXPECT_EQ(0, DrawTriangle(&canvas.view, nullptr, &t));
    EXPECT_EQ(0, DrawTriangle(&canvas.view, &scene, nullptr));
    EXPECT_EQ(1, DrawTriangle(&canvas.view, &scene, &t));
}

// A triangle far larger than the target, with vertices behind and close to the viewer's
// plane, writes only inside the target and finishes.
TEST(DrawTriangleTest, HugeProjectionsStayInsideTheTarget) {
    const float zs[] = {0.0f, -149.9999f, -150.001f, -1.0e6f, 1.0e30f};
    for (float z : zs) {
        Canvas canvas(40, 30);
        SceneParams scene = Scene(canvas.depth.data());
        Triangle t = Flat(At(-3.0e6f, -2.0e6f, z), At(4.0e6f, 5.0f, 0.0f), At(7.0f, 3.0e7f, -20.0f),
                          0x00FFFFFF);
        EXPECT_EQ(1, DrawTriangle(&canvas.view, &scene, &t));
        EXPECT_TRUE(canvas.OutsideUntouched()) << z;
    }
}

TEST(DrawTriangleTest, RowDivisor) {
    // 0 is read as 1 and left as 1.
    Canvas plain(20, 10);
    plain.view.rowDivisor = 0;
    SceneParams scene = Scene(nullptr);
    Triangle t = Flat(At(2.5f, 2.5f), At(12.5f, 2.5f), At(2.5f, 8.5f), 0x00FFFFFF);
    ASSERT_EQ(1, DrawTriangle(&plain.view, &scene, &t));
    EXPECT_EQ(1, plain.view.rowDivisor);
    EXPECT_TRUE(plain.Written(3, 5));

    // 2: render rows 2k and 2k + 1 share stored row k and its depth entries. A nearer
    // triangle covering only render row 5 wins stored row 2 over a farther one on row 4.
    Canvas half(20, 10, 2);
    SceneParams depthScene = Scene(half.depth.data());
    depthScene.eyeDistance = 4000000000u;  // the projection barely moves the rows
    Triangle far = Flat(At(2.5f, 4.5f, 30.0f), At(12.5f, 4.5f, 30.0f), At(7.5f, 4.6f, 30.0f),
                        0x00000011);
    Triangle near = Flat(At(2.5f, 5.5f, 10.0f), At(12.5f, 5.5f, 10.0f), At(7.5f, 5.6f, 10.0f),
                         0x00000022);
    ASSERT_EQ(1, DrawTriangle(&half.view, &depthScene, &far));
    ASSERT_EQ(1, DrawTriangle(&half.view, &depthScene, &near));
    const int32_t column = 7;
    EXPECT_EQ(0x22, half.Pixel(column, 2)[2]);
    EXPECT_EQ(10.0f, half.depth[static_cast<size_t>(2) * 20 + column]);
    for (int32_t row = 0; row < 10; ++row) {
        if (row != 2) {
            EXPECT_EQ(-1, WrittenRun(half, row).first) << row;
        }
    }
    EXPECT_TRUE(half.OutsideUntouched());
}

// Texture coordinates outside the texture repeat the colour last shaded for the triangle; the
// depth entry is still written. Before any texel is shaded the nearest texel inside is used.
TEST(DrawTriangleTest, TexelsOutsideTheTexture) {
    std::vector<uint8_t> memory(static_cast<size_t>(4) * 3 * 4);
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint8_t>(10 + i * 5);
    const ImageView texture{memory.data(), 3, 12, 4, 4, 1};
    const uint8_t* textureRow = memory.data() + 12;  // v is 1: texture row 1
    // One row, columns 2 to 15, u falling from 9.9 (right of the texture) to -2.9 (left of it).
    Canvas canvas(40, 10);
    SceneParams scene = Scene(canvas.depth.data());
    Triangle t = Flat(At(2.5f, 3.5f, 0, 9.9f, 1.0f), At(15.5f, 3.5f, 0, -2.9f, 1.0f),
                      At(30.5f, 3.9f, 0, -2.9f, 1.0f), 0);
    t.texture = &texture;
    ASSERT_EQ(1, DrawTriangle(&canvas.view, &scene, &t));
    // Columns 2 and 3 come first and lie right of the texture: the nearest texel, (3, 1).
    EXPECT_EQ(textureRow[9], canvas.Pixel(2, 3)[0]);
    EXPECT_EQ(textureRow[9], canvas.Pixel(3, 3)[0]);
    // Column 13 (u -0.93) still samples texel 0, with a negative fraction; columns 14 and 15
    // lie left of the texture and repeat it rather than taking the nearest texel.
    const uint8_t lastShaded = canvas.Pixel(13, 3)[0];
    EXPECT_LT(lastShaded, textureRow[0]);
    EXPECT_EQ(lastShaded, canvas.Pixel(14, 3)[0]);
    EXPECT_EQ(lastShaded, canvas.Pixel(15, 3)[0]);
    EXPECT_EQ(0.0f, canvas.depth[static_cast<size_t>(3) * 40 + 15]);

    // A texture without texels leaves such pixels black; their depth is written.
    const ImageView empty{memory.data(), 3, 12, 0, 4, 1};
    Canvas dark(40, 10);
    SceneParams darkScene = Scene(dark.depth.data());
    t.texture = &empty;
    ASSERT_EQ(1, DrawTriangle(&dark.view, &darkScene, &t));
    EXPECT_FALSE(dark.Written(5, 3));
    EXPECT_EQ(0.0f, dark.depth[static_cast<size_t>(3) * 40 + 5]);
}

}  // namespace
