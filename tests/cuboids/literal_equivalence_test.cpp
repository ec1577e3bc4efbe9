// The production drawing (clipped walks, shared strip memory, a loop compiled per kind of
// triangle) against the plain step-by-step implementation: every byte of many frames must
// match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cuboids/cuboid_drawing.h"
#include "cuboids/cuboids_frame.h"
#include "cuboids/depth_buffer.h"
#include "cuboids/triangle_rasterizer.h"
#include "common/test_frames.h"
#include "frame_cases.h"
#include "literal_pipeline.h"
#include "random_cases.h"

namespace {

using cuboids_test::Dice;
using cuboids_test::FrameCase;
using cuboids_test::Preset;

// Renders the case both ways; the first differing byte offset, or -1.
::testing::AssertionResult RenderBothWays(const FrameCase& c) {
    test_frames::FrameSet frames = test_frames::MakeFrameSet(c.frameWidth, c.frameRows);
    CuboidsSettings settings = c.settings;
    const EffectRequest request =
        FrameRequest(frames, &settings, c.progress, {c.rectX, c.rectY, c.rectWidth, c.rectHeight});
    const FrameSetup setup = test_frames::DecodedSetup(request, c.halfHeight);
    if (setup.output.bits == nullptr) return ::testing::AssertionFailure() << "request declined";
    const int32_t fast = RenderCuboidsFrame(setup, settings);
    const test_frames::Picture fastOutput = frames.output;
    Redraw(frames.output);
    const int32_t plain = literal::RenderCuboidsFrame(setup, settings);
    if (fast != plain) return ::testing::AssertionFailure() << "results " << fast << " vs " << plain;
    const std::string difference = FirstDifference(fastOutput, frames.output);
    if (!difference.empty()) return ::testing::AssertionFailure() << difference;
    return ::testing::AssertionSuccess();
}

TEST(LiteralEquivalenceTest, PresetsAtManyProgressValues) {
    const float progressValues[] = {-0.5f, 0.0f, 0.05f, 0.21f, 0.37f, 0.5f,
                                    0.63f, 0.81f, 0.99f, 1.0f,  1.5f};
    struct Size {
        int32_t width, rows, halfHeight;
    };
    // Odd sizes, a tall rectangle (boxes swing past the viewer's plane) and half-height rows.
    const Size sizes[] = {{97, 61, 0}, {97, 31, 1}, {40, 150, 0}, {64, 48, 1}};
    for (int32_t preset = 0; preset < kCuboidsPresetCount; ++preset) {
        for (const Size& size : sizes) {
            for (float progress : progressValues) {
                const FrameCase c{size.width, size.rows, 0, 0, size.width, size.rows,
                                  size.halfHeight, progress, Preset(preset)};
                EXPECT_TRUE(RenderBothWays(c)) << "preset " << preset << " size " << size.width
                                               << "x" << size.rows << " half " << size.halfHeight
                                               << " progress " << progress;
            }
        }
    }
}

TEST(LiteralEquivalenceTest, RectangleInsideALargerFrame) {
    for (float progress : {0.0f, 0.3f, 0.55f, 0.8f, 1.0f}) {
        for (int32_t preset : {3, 4}) {
            const FrameCase c{160, 120, 7, 5, 131, 97, 0, progress, Preset(preset)};
            EXPECT_TRUE(RenderBothWays(c)) << "preset " << preset << " progress " << progress;
        }
    }
}

// Frames one or two pixels wide and the densest grid: boxes of a fraction of a pixel stack in
// the same columns, most of them hidden behind the first ones drawn there, which are skipped
// without walking their rows.
TEST(LiteralEquivalenceTest, TallThinFramesWithTheDensestGrid) {
    for (int32_t width : {1, 2}) {
        for (float progress : {0.0f, 0.45f, 1.0f}) {
            for (int32_t preset : {0, 3}) {
                CuboidsSettings settings = Preset(preset);
                settings.columns = kCuboidsMaxCells;
                settings.rows = kCuboidsMaxCells;
                const FrameCase c{width, 151, 0, 0, width, 151, width == 2 ? 1 : 0, progress,
                                  settings};
                EXPECT_TRUE(RenderBothWays(c)) << "width " << width << " progress " << progress
                                               << " preset " << preset;
            }
        }
    }
}

// Frames far taller than wide, or far wider than tall, where boxes of a fraction of a pixel
// pile up in the same rows or columns and swinging boxes are magnified many times: triangles
// walk only the rows their depth entries leave open, in several runs when closed stretches
// lie between them.
TEST(LiteralEquivalenceTest, ThinAndOddShapes) {
    const struct {
        int32_t width, rows, halfHeight, cells;  // cells 0: the default preset's grid
    } shapes[] = {
        {1, 400, 0, kCuboidsMaxCells}, {2, 257, 1, kCuboidsMaxCells}, {3, 300, 0, 120},
        {1, 1, 0, kCuboidsMaxCells},   {300, 1, 0, kCuboidsMaxCells}, {257, 2, 1, 0},
        {5, 700, 1, 0},                {1, 999, 0, 37},               {4, 64, 0, 1},
    };
    Dice dice(4097u);
    for (const auto& shape : shapes) {
        for (float progress : {0.3f, 0.5f, 0.85f}) {
            CuboidsSettings settings = Preset(kCuboidsDefaultPreset);
            if (shape.cells != 0) settings.columns = settings.rows = shape.cells;
            const FrameCase c{shape.width, shape.rows, 0, 0, shape.width, shape.rows,
                              shape.halfHeight, progress, settings};
            EXPECT_TRUE(RenderBothWays(c)) << shape.width << "x" << shape.rows << " progress "
                                           << progress;
            const FrameCase r{shape.width, shape.rows, 0, 0, shape.width, shape.rows,
                              shape.halfHeight, progress, cuboids_test::RandomSettings(dice)};
            EXPECT_TRUE(RenderBothWays(r)) << shape.width << "x" << shape.rows << " progress "
                                           << progress << " random settings";
        }
    }
}

TEST(LiteralEquivalenceTest, OutlinesAndOddLight) {
    const struct {
        float impact;
        int32_t gloss;
    } lights[] = {{0.5f, 1}, {1.0f, 5}, {1.7f, 1}, {-0.6f, 3}, {0.8f, 0}, {0.9f, -2}};
    for (const auto& light : lights) {
        for (float progress : {0.2f, 0.5f, 0.9f}) {
            CuboidsSettings settings = Preset(4);
            settings.impact = light.impact;
            settings.gloss = light.gloss;
            settings.outline = 1;
            const FrameCase c{90, 70, 0, 0, 90, 70, 0, progress, settings};
            EXPECT_TRUE(RenderBothWays(c)) << "impact " << light.impact << " gloss " << light.gloss
                                           << " progress " << progress;
        }
    }
}

// Values no dialog produces: every float of the record that is not a number or infinite.
TEST(LiteralEquivalenceTest, NonFiniteSettings) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf}) {
        for (int32_t field = 0; field < 4; ++field) {
            for (int32_t preset : {0, 3, 4}) {
                CuboidsSettings s = Preset(preset);
                s.outline = 1;
                float progress = 0.4f;
                if (field == 0) progress = bad;
                if (field == 1) s.impact = bad;
                if (field == 2) s.duration = bad;
                if (field == 3) s.zMove = bad;
                const FrameCase c{48, 36, 0, 0, 48, 36, 0, progress, s};
                EXPECT_TRUE(RenderBothWays(c)) << "field " << field << " value " << bad
                                               << " preset " << preset;
            }
        }
    }
}

TEST(LiteralEquivalenceTest, RandomSettingsAndSizes) {
    Dice dice(20240611u);
    for (int32_t n = 0; n < 300; ++n) {
        const FrameCase c = cuboids_test::RandomFrameCase(dice, 120, 90);
        EXPECT_TRUE(RenderBothWays(c)) << "case " << n << ": " << Describe(c);
    }
}

// Single triangles of every kind, many of them crossing the target's borders or reaching close
// to the viewer's plane, drawn over a random depth buffer: pixels, depth entries and the
// written normal must match.
TEST(LiteralEquivalenceTest, RandomTriangles) {
    Dice dice(7u);
    const std::vector<uint8_t> texels = cuboids_test::RandomTexels(dice);
    for (int32_t n = 0; n < 20000; ++n) {
        const cuboids_test::TriangleCase c = cuboids_test::RandomTriangleCase(dice, texels);
        ASSERT_TRUE(cuboids_test::SameDrawing(cuboids_test::DrawCase(c, DrawTriangle),
                                              cuboids_test::DrawCase(c, literal::DrawTriangle)))
            << "triangle " << n;
    }
}

// Draws 5000 random triangles both ways, each over depth entries laid by layDepth(dice, case):
// pixels, depth entries and the colours repeated for texels outside the texture must match.
template <class LayDepth>
void ExpectSameDrawingsOverDepth(uint32_t seed, LayDepth layDepth) {
    Dice dice(seed);
    const std::vector<uint8_t> texels = cuboids_test::RandomTexels(dice);
    for (int32_t n = 0; n < 5000; ++n) {
        cuboids_test::TriangleCase c = cuboids_test::RandomTriangleCase(dice, texels);
        c.withDepth = true;
        layDepth(dice, c);
        ASSERT_TRUE(cuboids_test::SameDrawing(cuboids_test::DrawCase(c, DrawTriangle),
                                              cuboids_test::DrawCase(c, literal::DrawTriangle)))
            << "triangle " << n;
    }
}

// Single triangles over depth buffers with stretches of rows at about the triangle's nearest
// depth (from far nearer to just more than 0.01 beyond it, where its nearest pixels may pass)
// between stretches of random depths, so that a triangle is walked in several runs.
TEST(LiteralEquivalenceTest, RandomTrianglesOverClosedStretchesOfRows) {
    constexpr int32_t kWidth = cuboids_test::TriangleCase::kWidth;
    ExpectSameDrawingsOverDepth(1717u, [](Dice& dice, cuboids_test::TriangleCase& c) {
        const int32_t rows = static_cast<int32_t>(c.depth.size()) / kWidth;
        float nearest = c.triangle.vertex[0].z;
        for (const Vertex& v : c.triangle.vertex) nearest = std::min(nearest, v.z);
        for (int32_t row = 0; row < rows;) {
            const int32_t stretch = dice.Integer(1, 24);
            if (dice.Integer(0, 1) == 0) {
                const float depth = dice.Integer(0, 3) == 0
                                        ? nearest - 5000.0f
                                        : nearest + dice.Uniform(-0.5f, 0.02f);
                for (int32_t k = row; k < row + stretch && k < rows; ++k) {
                    std::fill_n(c.depth.begin() + static_cast<ptrdiff_t>(k) * kWidth, kWidth, depth);
                }
            }
            row += stretch;
        }
    });
}

// Triangles a few pixels wide over depth entries that differ row by row, from nearer than the
// triangle's nearest depth to just beyond its farthest: along a sloping triangle some rows lie
// closed to it and the next ones open, with rows at the 0.01 margin between. Rows all of whose
// pixels fail the depth test are passed over before their span is set up; what is drawn must
// not change.
TEST(LiteralEquivalenceTest, NarrowTrianglesOverRowsOfChangingDepth) {
    constexpr int32_t kWidth = cuboids_test::TriangleCase::kWidth;
    ExpectSameDrawingsOverDepth(2024u, [](Dice& dice, cuboids_test::TriangleCase& c) {
        Vertex* v = c.triangle.vertex;
        const float left = std::min({v[0].x, v[1].x, v[2].x});
        const float right = std::max({v[0].x, v[1].x, v[2].x});
        const float width = static_cast<float>(dice.Integer(0, 9)) + dice.Uniform(0.0f, 1.0f);
        const float offset = dice.Uniform(-4.0f, static_cast<float>(kWidth) + 2.0f);
        const float scale = right > left ? width / (right - left) : 1.0f;
        for (int32_t i = 0; i < 3; ++i) v[i].x = offset + (v[i].x - left) * scale;
        const float nearest = std::min({v[0].z, v[1].z, v[2].z});
        const float farthest = std::max({v[0].z, v[1].z, v[2].z});
        const int32_t rows = static_cast<int32_t>(c.depth.size()) / kWidth;
        for (int32_t row = 0; row < rows; ++row) {
            float* entries = c.depth.data() + static_cast<ptrdiff_t>(row) * kWidth;
            const float depth = dice.Integer(0, 4) == 0
                                    ? (dice.Integer(0, 1) == 0 ? nearest : farthest) + 0.01f
                                    : dice.Uniform(nearest - 0.3f, farthest + 0.03f);
            std::fill_n(entries, kWidth, depth);
            if (dice.Integer(0, 3) == 0) entries[dice.Integer(0, kWidth - 1)] = farthest + 1.0f;
        }
    });
}

// Lays the depth entries of each stored row of the case about the nearest depth the triangle
// reaches in that very row (its sides' depth there, as projected): just nearer, at it, just
// within and just beyond the 0.01 margin, and farther; the same margin in every row for most
// triangles, a margin drawn for each row for the others.
void LayDepthAboutOwnNearest(Dice& dice, cuboids_test::TriangleCase& c) {
    constexpr int32_t kWidth = cuboids_test::TriangleCase::kWidth;
    const double eye = static_cast<float>(c.scene.eyeDistance);
    const double cy = static_cast<float>(cuboids_test::TriangleCase::kHeight * c.rowDivisor * 0.5);
    double row[3], depth[3];
    for (int32_t i = 0; i < 3; ++i) {
        const Vertex& v = c.triangle.vertex[i];
        row[i] = std::trunc(static_cast<float>(cy + (v.y - cy) * (eye / (eye + v.z))));
        depth[i] = v.z;
    }
    const float margins[] = {-0.3f, 0.0f, 0.005f, 0.0099f, 0.0101f, 0.02f, 0.5f};
    const int32_t everyRow = dice.Integer(-3, 6);  // negative: a margin for each row
    const int32_t stored = static_cast<int32_t>(c.depth.size()) / kWidth;
    for (int32_t k = 0; k < stored; ++k) {
        // The nearest depth of the sides over the render rows of stored row k.
        double nearest = HUGE_VAL;
        for (int32_t y = k * c.rowDivisor; y < (k + 1) * c.rowDivisor; ++y) {
            for (int32_t a = 0; a < 3; ++a) {
                const int32_t b = (a + 1) % 3;
                const double low = std::min(row[a], row[b]), high = std::max(row[a], row[b]);
                if (y < low || y > high) continue;
                const double t = high > low ? (y - row[a]) / (row[b] - row[a]) : 0.0;
                nearest = std::min({nearest, depth[a] + (depth[b] - depth[a]) * t,
                                    high > low ? nearest : std::min(depth[a], depth[b])});
            }
        }
        if (nearest == HUGE_VAL) continue;  // the triangle does not reach the row
        const float entry =
            static_cast<float>(nearest) + margins[everyRow >= 0 ? everyRow : dice.Integer(0, 6)];
        std::fill_n(c.depth.begin() + static_cast<ptrdiff_t>(k) * kWidth, kWidth, entry);
    }
}

// Single triangles over rows whose depth entries lie about the triangle's own nearest depth in
// each row. A row closed to the triangle under the depth of its own rows draws nothing; one
// that is not must be walked.
TEST(LiteralEquivalenceTest, TrianglesOverRowsAtTheirOwnNearestDepth) {
    ExpectSameDrawingsOverDepth(4711u, LayDepthAboutOwnNearest);
}

// A triangle TriangleMayDraw passes over writes no pixel and no depth entry when the literal
// rasterizer draws it; over depth about its own nearest depth both answers come often.
TEST(LiteralEquivalenceTest, TrianglesPassedOverDrawNothing) {
    Dice dice(5150u);
    const std::vector<uint8_t> texels = cuboids_test::RandomTexels(dice);
    int32_t passedOver = 0, mayDraw = 0;
    for (int32_t n = 0; n < 5000; ++n) {
        cuboids_test::TriangleCase c = cuboids_test::RandomTriangleCase(dice, texels);
        c.withDepth = true;
        LayDepthAboutOwnNearest(dice, c);
        cuboids_test::DrawnTriangle before{1, c.pixels, c.depth, {}};
        ImageView target{before.pixels.data(), 3, cuboids_test::TriangleCase::kWidth * 3,
                         cuboids_test::TriangleCase::kWidth,
                         cuboids_test::TriangleCase::kHeight * c.rowDivisor, c.rowDivisor};
        SceneParams scene = c.scene;
        scene.depth = before.depth.data();
        Triangle triangle = c.triangle;
        if (triangle.texture != nullptr) triangle.texture = &c.texture;
        if (TriangleMayDraw(&target, &scene, &triangle)) {
            ++mayDraw;
            continue;
        }
        ++passedOver;
        cuboids_test::DrawnTriangle drawn = cuboids_test::DrawCase(c, literal::DrawTriangle);
        drawn.normal = before.normal;  // drawing writes the normal; only pixels and depth count
        drawn.result = before.result;
        ASSERT_TRUE(cuboids_test::SameDrawing(drawn, before)) << "triangle " << n;
    }
    EXPECT_GT(passedOver, 500);
    EXPECT_GT(mayDraw, 500);
}

// Tall triangles on targets one to five pixels wide, most of them reaching far beyond its sides
// and above and below its rows, over depth entries laid in stretches about the triangle's
// nearest depth: only the rows where a span reaches the target's columns, and whose entries
// leave it open, are walked pixel by pixel; the edges are brought through the other rows,
// often hundreds or thousands of them, as the row-by-row walk brings them.
TEST(LiteralEquivalenceTest, TallTrianglesOnNarrowTargets) {
    Dice dice(3301u);
    std::vector<uint8_t> texels(static_cast<size_t>(3) * 3 * 700);
    for (uint8_t& t : texels) t = static_cast<uint8_t>(dice.Integer(0, 255));
    const ImageView texture{texels.data(), 3, 9, 3, 700, 1};
    for (int32_t n = 0; n < 1500; ++n) {
        const int32_t width = dice.Integer(1, 5), rowDivisor = dice.Integer(1, 2);
        const int32_t stored = dice.Integer(1, 2500), height = stored * rowDivisor;
        const int32_t eye = dice.Integer(1, 8);
        Triangle triangle{};
        const float nearest = dice.Uniform(-0.8f * eye, 2.0f);
        for (Vertex& v : triangle.vertex) {
            v.x = dice.Integer(0, 2) == 0 ? dice.Uniform(-0.5f, width + 0.5f)
                                          : dice.Uniform(-30.0f * width, 30.0f * width);
            v.y = dice.Uniform(-1.5f * height, 2.5f * height);
            v.z = nearest + dice.Uniform(0.0f, 0.05f);
            v.u = dice.Uniform(-1.0f, 4.0f);
            v.v = dice.Uniform(-10.0f, 710.0f);
        }
        triangle.impact = dice.Uniform(0.0f, 1.0f);
        triangle.gloss = dice.Integer(1, 5);
        triangle.colour = static_cast<uint32_t>(dice.Integer(0, 0xFFFFFF));
        triangle.texture = dice.Integer(0, 4) == 0 ? nullptr : &texture;
        SceneParams scene = cuboids_test::RandomScene(dice, eye);
        scene.outline = dice.Integer(0, 5) == 0 ? 1 : 0;
        std::vector<float> depth(static_cast<size_t>(width) * stored);
        for (int32_t row = 0; row < stored;) {
            const int32_t stretch = dice.Integer(1, 400);
            const float entry = dice.Integer(0, 3) == 0 ? kDepthFar
                                                        : nearest + dice.Uniform(-0.02f, 0.08f);
            for (int32_t k = row; k < row + stretch && k < stored; ++k) {
                std::fill_n(depth.begin() + static_cast<ptrdiff_t>(k) * width, width, entry);
            }
            row += stretch;
        }
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * 3 * stored, 0x11);
        auto draw = [&](auto rasterize, std::vector<uint8_t>& outPixels, std::vector<float>& outDepth,
                        Vector3& normal) {
            outPixels = pixels;
            outDepth = depth;
            ImageView target{outPixels.data(), 3, width * 3, width, height, rowDivisor};
            SceneParams drawn = scene;
            drawn.depth = outDepth.data();
            Triangle t = triangle;
            const int32_t result = rasterize(&target, &drawn, &t);
            normal = t.normal;
            return result;
        };
        std::vector<uint8_t> fastPixels, plainPixels;
        std::vector<float> fastDepth, plainDepth;
        Vector3 fastNormal{}, plainNormal{};
        ASSERT_EQ(draw(DrawTriangle, fastPixels, fastDepth, fastNormal),
                  draw(literal::DrawTriangle, plainPixels, plainDepth, plainNormal))
            << "triangle " << n;
        ASSERT_TRUE(fastPixels == plainPixels) << "triangle " << n;
        ASSERT_EQ(std::memcmp(fastDepth.data(), plainDepth.data(), fastDepth.size() * sizeof(float)), 0)
            << "triangle " << n;
        ASSERT_EQ(std::memcmp(&fastNormal, &plainNormal, sizeof(Vector3)), 0) << "triangle " << n;
    }
}

// Turned boxes on targets from one pixel wide to wide ones, over depth entries laid in
// stretches of rows about the nearest depth of the box's corners (from far nearer to just more
// than 0.01 beyond it, and far beyond): a box none of whose pixels can pass is passed over
// whole; what is drawn must not change.
TEST(LiteralEquivalenceTest, BoxesOverDepthAboutTheirNearestCorner) {
    Dice dice(8086u);
    const float margins[] = {-0.3f, -0.001f, 0.0f, 0.005f, 0.0099f, 0.0101f, 0.02f, 0.5f};
    for (int32_t n = 0; n < 1500; ++n) {
        const int32_t width = dice.Integer(0, 2) == 0 ? dice.Integer(1, 3) : dice.Integer(4, 90);
        const int32_t height = dice.Integer(1, 120);
        test_frames::Picture front = test_frames::MakePicture(width, height,
                                                              test_frames::Pattern::Detail, n);
        test_frames::Picture back = test_frames::MakePicture(width, height,
                                                             test_frames::Pattern::Detail, n + 7);
        const ImageView frontView{Bits(front), 3, front.stride, width, height, 1};
        const ImageView backView{Bits(back), 3, back.stride, width, height, 1};
        Cuboid cuboid{};
        const float x0 = dice.Uniform(0.0f, static_cast<float>(width) - 0.02f);
        const float y0 = dice.Uniform(0.0f, static_cast<float>(height) - 0.02f);
        const float x1 = std::min(x0 + dice.Uniform(0.01f, 30.0f), static_cast<float>(width) - 0.01f);
        const float y1 = std::min(y0 + dice.Uniform(0.01f, 30.0f), static_cast<float>(height) - 0.01f);
        const int32_t eye = width * 3 / 2 > 0 ? width * 3 / 2 : 1;
        const float z = dice.Uniform(-0.9f * eye, 0.3f * eye);
        cuboid.corner[0] = {x0, y0, z, x0, y0, 0.0f};
        cuboid.corner[1] = {x1, y0, z, x1, y0, 0.0f};
        cuboid.corner[2] = {x0, y1, z, x0, y1, 0.0f};
        cuboid.corner[3] = {x1, y1, z, x1, y1, 0.0f};
        cuboid.frontTexture = &frontView;
        cuboid.backTexture = &backView;
        cuboid.frontColour = 0x0000FF;
        cuboid.backColour = 0xFF0000;
        cuboid.frontImpact = cuboid.backImpact = dice.Uniform(0.0f, 1.0f);
        cuboid.frontGloss = cuboid.backGloss = dice.Integer(1, 4);
        cuboid.thickness = dice.Uniform(0.0f, 0.5f * (x1 - x0) + 0.01f);
        RotateCuboidX(&cuboid, dice.Uniform(-180.0f, 180.0f));
        RotateCuboidY(&cuboid, dice.Uniform(-180.0f, 180.0f));
        RotateCuboidZ(&cuboid, dice.Uniform(-180.0f, 180.0f));
        Vertex corners[8];
        BoxCorners(cuboid, corners);
        float nearest = corners[0].z;
        for (const Vertex& v : corners) nearest = std::min(nearest, v.z);
        // The columns of the corners as seen from the viewer, about the target's centre.
        double left = HUGE_VAL, right = -HUGE_VAL;
        for (const Vertex& v : corners) {
            const double x = width * 0.5 + (v.x - width * 0.5) * (eye / (eye + static_cast<double>(v.z)));
            left = std::min(left, x);
            right = std::max(right, x);
        }
        std::vector<float> depth(static_cast<size_t>(width) * height, kDepthFar);
        for (int32_t row = 0; row < height;) {
            const int32_t stretch = dice.Integer(1, 40);
            const int32_t kind = dice.Integer(0, 9);
            const float entry = kind == 9 ? kDepthFar : nearest + margins[kind % 8];
            for (int32_t k = row; k < row + stretch && k < height; ++k) {
                std::fill_n(depth.begin() + static_cast<ptrdiff_t>(k) * width, width, entry);
                // Now and then one entry open in a row, at or beside a column the box reaches last.
                if (dice.Integer(0, 7) == 0) {
                    const double edge = dice.Integer(0, 1) == 0 ? left : right;
                    const int32_t column = static_cast<int32_t>(std::clamp(
                        std::floor(edge) + dice.Integer(-1, 1), 0.0, width - 1.0));
                    depth[static_cast<size_t>(k) * width + column] = kDepthFar;
                }
            }
            row += stretch;
        }
        const SceneParams scene{{10.0f, 0.0f, 0.0f}, 0x00FFFFFF, static_cast<uint32_t>(eye),
                                nullptr, dice.Integer(0, 5) == 0 ? 1 : 0, nullptr};
        auto draw = [&](bool fast, std::vector<uint8_t>& pixels, std::vector<float>& entries) {
            pixels.assign(static_cast<size_t>(width) * 3 * height, 0x11);
            entries = depth;
            ImageView target{pixels.data(), 3, width * 3, width, height, 1};
            SceneParams drawn = scene;
            drawn.depth = entries.data();
            if (fast) {
                StripScratch scratch = AllocateStripScratch(&frontView);
                DrawCuboid(&target, &drawn, &cuboid, scratch);
                ReleaseStripScratch(&scratch);
            } else {
                literal::DrawCuboid(&target, &drawn, &cuboid);
            }
        };
        std::vector<uint8_t> fastPixels, plainPixels;
        std::vector<float> fastDepth, plainDepth;
        draw(true, fastPixels, fastDepth);
        draw(false, plainPixels, plainDepth);
        ASSERT_TRUE(fastPixels == plainPixels) << "box " << n;
        ASSERT_EQ(std::memcmp(fastDepth.data(), plainDepth.data(), fastDepth.size() * sizeof(float)), 0)
            << "box " << n;
    }
}

}  // namespace
