// The AVX2 and AVX-512 copies of the rasterizer against the SSE2 copy on a machine that has
// them: every byte of many frames, and of many single triangles with their depth entries, must
// match. (The literal-equivalence tests judge whichever copy the machine runs; this ties the
// others to it.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "common/vector_path_limit.h"
#include "cuboids/cuboids_frame.h"
#include "cuboids/triangle_rasterizer.h"
#include "common/test_frames.h"
#include "literal_pipeline.h"
#include "random_cases.h"

namespace {

using cuboids_test::Dice;
using test_frames::FrameSet;

// The output bytes (with guards) of one frame drawn with the copy of the given path, and its
// result.
std::vector<uint8_t> RenderOn(VectorPath path, int32_t width, int32_t rows, int32_t halfHeight,
                              float progress, CuboidsSettings settings, int32_t* result) {
    const VectorPathLimit limit(path);
    EXPECT_EQ(path, ActiveVectorPath());
    FrameSet frames = test_frames::MakeFrameSet(width, rows);
    const EffectRequest request = FrameRequest(frames, &settings, progress);
    const FrameSetup setup = test_frames::DecodedSetup(request, halfHeight);
    *result = RenderCuboidsFrame(setup, settings);
    return frames.output.bytes;
}

// The frame drawn by the SSE2 copy against the AVX2 copy and, where the machine has it, the
// AVX-512 copy.
::testing::AssertionResult SameOnEveryPath(int32_t width, int32_t rows, int32_t halfHeight,
                                           float progress, const CuboidsSettings& settings) {
    int32_t sse2Result = 0;
    const std::vector<uint8_t> sse2 =
        RenderOn(VectorPath::Sse2, width, rows, halfHeight, progress, settings, &sse2Result);
    for (VectorPath path : AvailableVectorPaths()) {
        if (path == VectorPath::Sse2) continue;
        int32_t result = 0;
        const std::vector<uint8_t> bytes =
            RenderOn(path, width, rows, halfHeight, progress, settings, &result);
        const char* name = VectorPathName(path);
        if (sse2Result != result) return ::testing::AssertionFailure() << name << ": results differ";
        for (size_t i = 0; i < sse2.size(); ++i) {
            if (sse2[i] != bytes[i]) {
                return ::testing::AssertionFailure() << name << ": byte " << i << ": "
                                                     << int{sse2[i]} << " vs " << int{bytes[i]};
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The copies of DrawTriangle that draw on this machine.
struct Copy {
    const char* name;
    int32_t (*draw)(ImageView*, const SceneParams*, Triangle*);
};

std::vector<Copy> CopiesOnThisMachine() {
    // In the order of VectorPath.
    int32_t (*const draw[])(ImageView*, const SceneParams*, Triangle*) = {
        DrawTriangleSse2, DrawTriangleAvx2, DrawTriangleAvx512};
    std::vector<Copy> copies;
    for (VectorPath path : AvailableVectorPaths()) {
        copies.push_back({VectorPathName(path), draw[static_cast<int>(path)]});
    }
    return copies;
}

TEST(VectorPathTest, PresetsAndTheDenseGridDrawTheSameFrames) {
    SKIP_WITHOUT_AVX2();
    struct Size {
        int32_t width, rows, halfHeight;
    };
    const Size sizes[] = {{97, 61, 0}, {160, 45, 1}, {320, 180, 0}};
    for (int32_t preset = 0; preset < kCuboidsPresetCount; ++preset) {
        CuboidsSettings settings{};
        LoadCuboidsPreset(&settings, preset);
        for (const Size& size : sizes) {
            for (int32_t step = 0; step <= 20; ++step) {
                const float progress = static_cast<float>(step) / 20.0f;
                EXPECT_TRUE(SameOnEveryPath(size.width, size.rows, size.halfHeight, progress, settings))
                    << "preset " << preset << " size " << size.width << "x" << size.rows
                    << " progress " << progress;
            }
        }
    }
    // Full size: the densest grid and the preset with the most drawn pixels.
    CuboidsSettings grid{};
    LoadCuboidsPreset(&grid, kCuboidsDefaultPreset);
    grid.columns = grid.rows = kCuboidsMaxCells;
    EXPECT_TRUE(SameOnEveryPath(1920, 1080, 0, 0.5f, grid));
    CuboidsSettings twisted{};
    LoadCuboidsPreset(&twisted, 5);
    EXPECT_TRUE(SameOnEveryPath(1920, 1080, 0, 0.5f, twisted));
}

TEST(VectorPathTest, RandomSettingsDrawTheSameFrames) {
    SKIP_WITHOUT_AVX2();
    Dice dice(31337u);
    for (int32_t n = 0; n < 300; ++n) {
        const CuboidsSettings settings = cuboids_test::RandomSettings(dice);
        const int32_t width = dice.Integer(1, 160);
        const int32_t rows = dice.Integer(1, 120);
        const int32_t halfHeight = dice.Integer(0, 1);
        const float progress = dice.Uniform(-0.2f, 1.2f);
        EXPECT_TRUE(SameOnEveryPath(width, rows, halfHeight, progress, settings)) << "case " << n;
    }
}

// Single triangles of every kind over a random depth buffer, drawn by each copy directly.
TEST(VectorPathTest, RandomTrianglesMatchWithTheirDepthAndNormal) {
    SKIP_WITHOUT_AVX2();
    Dice dice(11u);
    const std::vector<uint8_t> texels = cuboids_test::RandomTexels(dice);
    for (int32_t n = 0; n < 20000; ++n) {
        const cuboids_test::TriangleCase c = cuboids_test::RandomTriangleCase(dice, texels);
        const cuboids_test::DrawnTriangle sse2 = cuboids_test::DrawCase(c, DrawTriangleSse2);
        for (const Copy& copy : CopiesOnThisMachine()) {
            ASSERT_TRUE(cuboids_test::SameDrawing(sse2, cuboids_test::DrawCase(c, copy.draw)))
                << copy.name << " triangle " << n;
        }
    }
}

// A small texture and target of given formats and a triangle on them: the cases of the interior
// path's edges, drawn by each copy of the rasterizer and by the literal reading.
struct FormatCase {
    int32_t targetBytes, textureBytes;  // bytes per pixel
    int32_t targetDivisor, textureDivisor;
};

struct SmallScene {
    static constexpr int32_t kWidth = 64, kRows = 40;              // 2560 pixels: shade tables pay
    static constexpr int32_t kTextureWidth = 9, kTextureRows = 7;  // crossed by most triangles
    FormatCase format;
    std::vector<uint8_t> texels;  // exactly the stored rows the texture addresses, no padding
    ImageView texture;
    std::vector<uint8_t> pixels;
    std::vector<float> depth;
    bool withDepth;
    SceneParams scene;
    Triangle triangle;
};

SmallScene MakeSmallScene(Dice& dice, const FormatCase& format, Vector3 light, uint32_t colour,
                          float impact, int32_t size,
                          int32_t textureWidth = SmallScene::kTextureWidth,
                          int32_t textureRows = SmallScene::kTextureRows) {
    SmallScene c;
    c.format = format;
    const int32_t textureStride = textureWidth * format.textureBytes;
    const int32_t textureStored = (textureRows - 1) / format.textureDivisor + 1;
    c.texels.resize(static_cast<size_t>(textureStride) * textureStored);
    for (uint8_t& t : c.texels) t = static_cast<uint8_t>(dice.Integer(0, 255));
    c.texture = ImageView{c.texels.data(), format.textureBytes, textureStride, textureWidth,
                          textureRows, format.textureDivisor};
    const int32_t stored = SmallScene::kRows / format.targetDivisor;
    c.pixels.assign(static_cast<size_t>(SmallScene::kWidth) * format.targetBytes * stored, 0x11);
    c.depth.resize(static_cast<size_t>(SmallScene::kWidth) * stored);
    for (float& d : c.depth) d = dice.Uniform(-30.0f, 60.0f);
    c.withDepth = dice.Integer(0, 2) != 0;
    const int32_t eye = dice.Integer(40, 200);
    c.scene = SceneParams{light, colour, static_cast<uint32_t>(eye), nullptr, dice.Integer(0, 3),
                          nullptr};
    // size 1..9: a triangle that fits a square of that many pixels (spans of 1 to 9 pixels);
    // 0: one over the whole target (long spans, shade tables).
    const float reach = size == 0 ? 50.0f : 0.5f * static_cast<float>(size);
    const float cx = size == 0 ? 32.0f : dice.Uniform(-2.0f, SmallScene::kWidth + 2.0f);
    const float cy = size == 0 ? 20.0f : dice.Uniform(-2.0f, SmallScene::kRows + 2.0f);
    const bool flat = dice.Integer(0, 2) == 0;  // every z 0: the perspective factor is 1
    Triangle& t = c.triangle;
    t = Triangle{};
    for (Vertex& v : t.vertex) {
        v.x = cx + dice.Uniform(-reach, reach);
        v.y = cy + dice.Uniform(-reach, reach);
        v.z = flat ? 0.0f : dice.Uniform(-20.0f, 20.0f);
        v.u = dice.Uniform(-2.0f, textureWidth + 2.0f);
        v.v = dice.Uniform(-2.0f, textureRows + 2.0f);
    }
    t.impact = impact;
    t.gloss = 1;
    t.texture = &c.texture;
    return c;
}

template <class Draw>
cuboids_test::DrawnTriangle DrawSmallScene(const SmallScene& c, Draw draw) {
    cuboids_test::DrawnTriangle drawn{0, c.pixels, c.depth, {}};
    ImageView target{drawn.pixels.data(), c.format.targetBytes,
                     SmallScene::kWidth * c.format.targetBytes, SmallScene::kWidth,
                     SmallScene::kRows, c.format.targetDivisor};
    SceneParams scene = c.scene;
    scene.depth = c.withDepth ? drawn.depth.data() : nullptr;
    Triangle triangle = c.triangle;
    drawn.result = draw(&target, &scene, &triangle);
    drawn.normal = triangle.normal;
    return drawn;
}

// Triangles in the plane z = -0 with a long top row (two vertices in it, listed in either
// order, so that the row is walked either way) over depth entries they all pass: the depth of
// a span's first pixel is the edge's -0 itself, every later one -0 + 0 = +0, and the entries
// keep those signs however many pixels are worked out at once.
TEST(VectorPathTest, TrianglesInThePlaneOfNegativeZeroKeepItsSignAtTheirSpansStarts) {
    Dice dice(2718u);
    for (int32_t n = 0; n < 40; ++n) {
        SmallScene c = MakeSmallScene(dice, FormatCase{3, 3, 1, 1}, Vector3{0.3f, -0.2f, 1.0f},
                                      0x808080, n % 2 == 0 ? 0.0f : 0.6f, 0);
        Vertex* v = c.triangle.vertex;
        const float top = dice.Uniform(0.0f, 10.0f);
        v[0].x = dice.Uniform(0.0f, 20.0f);
        v[1].x = dice.Uniform(40.0f, 63.0f);
        if (n % 4 >= 2) std::swap(v[0].x, v[1].x);
        v[0].y = v[1].y = top;
        v[2].y = dice.Uniform(25.0f, 39.0f);
        for (int32_t i = 0; i < 3; ++i) v[i].z = -0.0f;
        c.withDepth = true;
        std::fill(c.depth.begin(), c.depth.end(), 50.0f);
        const cuboids_test::DrawnTriangle expected = DrawSmallScene(c, literal::DrawTriangle);
        bool negativeZero = false;
        for (float d : expected.depth) negativeZero = negativeZero || (d == 0.0f && std::signbit(d));
        ASSERT_TRUE(negativeZero) << "case " << n << " leaves no depth entry of -0";
        for (const Copy& copy : CopiesOnThisMachine()) {
            ASSERT_TRUE(cuboids_test::SameDrawing(DrawSmallScene(c, copy.draw), expected))
                << copy.name << " case " << n;
        }
    }
}

// Triangles in the plane z = 0 (so u / w is u) whose top row runs over the whole target with
// texture coordinates a quarter texel apart, starting on either side: its pixels hit the
// texture's borders exactly (u = -1, 0, the last column, the width; v likewise for the whole
// row), on both sides of the first texel shaded, which the pixels outside the texture repeat.
TEST(VectorPathTest, RowsOverTheTexturesBordersExactlyMatchTheLiteralReading) {
    Dice dice(1618u);
    const float starts[] = {-1.5f, -1.0f, 3.5f};
    const float rows[] = {-1.0f, 0.0f, 3.0f, 5.75f, 6.0f, 6.5f, 7.0f};
    int32_t n = 0;
    for (float start : starts) {
        for (bool leftward : {false, true}) {
            for (float v : rows) {
                for (float impact : {0.0f, 0.6f}) {
                    SmallScene c = MakeSmallScene(dice, FormatCase{3, 3, 1, 1},
                                                  Vector3{0.3f, -0.2f, 1.0f}, 0x808080, impact, 0);
                    Vertex* t = c.triangle.vertex;
                    // u = start + x / 4 along the top row: the span from x = 0 to 64 steps
                    // 16 / 64 exactly.
                    t[0] = Vertex{0.0f, 2.0f, 0.0f, start, v, 0.0f};
                    t[1] = Vertex{64.0f, 2.0f, 0.0f, start + 16.0f, v, 0.0f};
                    t[2] = Vertex{32.0f, 30.0f, 0.0f, start + 8.0f, v + 3.0f, 0.0f};
                    if (leftward) std::swap(t[0], t[1]);
                    c.withDepth = true;
                    std::fill(c.depth.begin(), c.depth.end(), 50.0f);
                    const cuboids_test::DrawnTriangle expected = DrawSmallScene(c, literal::DrawTriangle);
                    for (const Copy& copy : CopiesOnThisMachine()) {
                        ASSERT_TRUE(cuboids_test::SameDrawing(DrawSmallScene(c, copy.draw), expected))
                            << copy.name << " case " << n << " start " << start << " v " << v
                            << (leftward ? " leftward" : " rightward");
                    }
                    ++n;
                }
            }
        }
    }
}

// Every light (none, toward the light, toward black, by table, clamped), every format and row
// divisor, triangles from one to nine pixels wide and over the whole target, crossing the
// texture's borders so that spans mix interior and border texels and start outside it before
// any texel is shaded: each copy draws what the literal reading draws.
TEST(VectorPathTest, ShortSpansAndBorderTexelsMatchTheLiteralReading) {
    const std::vector<Copy> copies = CopiesOnThisMachine();
    const FormatCase formats[] = {{3, 3, 1, 1}, {3, 3, 2, 1}, {3, 3, 1, 2}, {3, 3, 2, 2},
                                  {3, 4, 1, 1}, {4, 4, 2, 1}, {4, 4, 1, 2}};
    // Impact 0 leaves the texel; 0.6 moves it toward the light or black (by table over the
    // whole target where the light is grey or the face dark); 3 needs the clamped form.
    const float impacts[] = {0.0f, 0.6f, 3.0f};
    const uint32_t colours[] = {0x808080, 0x3070B0};
    Dice dice(424242u);
    int32_t n = 0;
    for (const FormatCase& format : formats) {
        for (float impact : impacts) {
            for (uint32_t colour : colours) {
                for (float toward : {1.0f, -1.0f}) {
                    for (int32_t size = 0; size <= 9 * 4; ++size, ++n) {
                        const SmallScene c = MakeSmallScene(
                            dice, format, Vector3{0.3f, -0.2f, toward}, colour, impact, size % 10);
                        const cuboids_test::DrawnTriangle expected =
                            DrawSmallScene(c, literal::DrawTriangle);
                        for (const Copy& copy : copies) {
                            ASSERT_TRUE(cuboids_test::SameDrawing(DrawSmallScene(c, copy.draw), expected))
                                << copy.name << " case " << n << " size " << size % 10 << " format "
                                << format.targetBytes << "/" << format.textureBytes << " divisors "
                                << format.targetDivisor << "/" << format.textureDivisor
                                << " impact " << impact;
                        }
                    }
                }
            }
        }
    }
}

// Textures without an interior texel (one row, one column, one stored row of two, one texel),
// exactly as large as their texels, under triangles over the whole target: every texel a span
// meets lies on the texture's last row or column or outside it. No copy reads past the
// texture's bytes (the sanitized build sees it) or draws other than the literal reading.
TEST(VectorPathTest, TexturesWithoutInteriorTexelsMatchTheLiteralReading) {
    struct Shape {
        int32_t width, rows, divisor;
    };
    const Shape shapes[] = {{9, 1, 1}, {1, 7, 1}, {9, 2, 2}, {1, 1, 1}};
    const std::vector<Copy> copies = CopiesOnThisMachine();
    Dice dice(1729u);
    int32_t n = 0;
    for (const Shape& shape : shapes) {
        for (float impact : {0.0f, 0.6f}) {
            for (int32_t k = 0; k < 12; ++k, ++n) {
                const SmallScene c =
                    MakeSmallScene(dice, FormatCase{3, 3, 1, shape.divisor}, Vector3{0.3f, -0.2f, 1.0f},
                                   0x808080, impact, 0, shape.width, shape.rows);
                const cuboids_test::DrawnTriangle expected = DrawSmallScene(c, literal::DrawTriangle);
                for (const Copy& copy : copies) {
                    ASSERT_TRUE(cuboids_test::SameDrawing(DrawSmallScene(c, copy.draw), expected))
                        << copy.name << " case " << n << " texture " << shape.width << "x"
                        << shape.rows << " divisor " << shape.divisor;
                }
            }
        }
    }
}

}  // namespace
