// Random cases shared by the tests that compare two ways of drawing: the same sequence of
// settings, triangles and scenes in every run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "cuboids/cuboids_settings.h"
#include "cuboids/scene_params.h"
#include "frame_cases.h"

namespace cuboids_test {

struct Dice {
    std::mt19937 engine;
    explicit Dice(uint32_t seed) : engine(seed) {}
    float Uniform(float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(engine);
    }
    int32_t Integer(int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(engine);
    }
};

// Settings anywhere in and somewhat beyond the dialog's ranges.
inline CuboidsSettings RandomSettings(Dice& dice) {
    CuboidsSettings s{};
    s.impact = dice.Integer(0, 9) == 0 ? dice.Uniform(-1.0f, 3.0f) : dice.Uniform(0.0f, 1.0f);
    s.gloss = dice.Integer(0, 9) == 0 ? dice.Integer(-2, 8) : dice.Integer(1, 5);
    s.columns = dice.Integer(0, 9) == 0 ? dice.Integer(100, 250) : dice.Integer(1, 30);
    s.rows = dice.Integer(0, 9) == 0 ? dice.Integer(100, 250) : dice.Integer(1, 30);
    s.duration = dice.Integer(0, 9) == 0 ? 0.0f : dice.Uniform(0.0f, 1.0f);
    s.zMove = dice.Uniform(0.0f, 1.0f);
    s.direction = dice.Integer(0, 7);
    s.fixedRotation = dice.Integer(0, 1);
    s.rotationPattern = dice.Integer(-1, 6);
    s.outline = dice.Integer(0, 4) == 0 ? 1 : 0;
    return s;
}

// A whole frame of 1 to maxWidth x 1 to maxRows pixels with random settings, either row mode
// and a progress somewhat beyond 0 to 1.
inline FrameCase RandomFrameCase(Dice& dice, int32_t maxWidth, int32_t maxRows) {
    const CuboidsSettings settings = RandomSettings(dice);
    const int32_t width = dice.Integer(1, maxWidth);
    const int32_t rows = dice.Integer(1, maxRows);
    const int32_t halfHeight = dice.Integer(0, 1);
    const float progress = dice.Uniform(-0.2f, 1.2f);
    return FrameCase{width, rows, 0, 0, width, rows, halfHeight, progress, settings};
}

// A triangle of any kind on a target of about width x height pixels seen from eye: many cross
// the target's borders, one in ten reaches close to the viewer's plane, one in five lies in a
// plane parallel to the screen, one in five is flat coloured, one in six has odd light.
inline Triangle RandomTriangle(Dice& dice, int32_t eye, const ImageView* texture) {
    Triangle triangle{};
    const bool near = dice.Integer(0, 9) == 0;
    for (Vertex& v : triangle.vertex) {
        v.x = dice.Uniform(-150.0f, 220.0f);
        v.y = dice.Uniform(-120.0f, 170.0f);
        v.z = near ? -eye + dice.Uniform(-2.0f, 2.0f) : dice.Uniform(-0.9f * eye, 300.0f);
        v.u = dice.Uniform(-3.0f, 70.0f);
        v.v = dice.Uniform(-3.0f, 55.0f);
        v.w = dice.Uniform(0.0f, 1.0f);
    }
    if (dice.Integer(0, 4) == 0) {  // all in one plane parallel to the screen
        for (Vertex& v : triangle.vertex) v.z = triangle.vertex[0].z;
    }
    triangle.colour = static_cast<uint32_t>(dice.Integer(0, 0xFFFFFF));
    triangle.impact = dice.Integer(0, 5) == 0 ? dice.Uniform(-1.0f, 3.0f) : dice.Uniform(0.0f, 1.0f);
    triangle.gloss = dice.Integer(0, 5) == 0 ? dice.Integer(-2, 6) : dice.Integer(1, 5);
    triangle.texture = dice.Integer(0, 4) == 0 ? nullptr : texture;
    return triangle;
}

// A scene with a random light and outline bit, without a depth buffer.
inline SceneParams RandomScene(Dice& dice, int32_t eye) {
    return SceneParams{{dice.Uniform(-10, 10), dice.Uniform(-10, 10), dice.Uniform(-10, 10)},
                       static_cast<uint32_t>(dice.Integer(0, 0xFFFFFF)),
                       static_cast<uint32_t>(eye), nullptr, dice.Integer(0, 3), nullptr};
}

// One single-triangle case on a 64 x 48 target: the triangle over random texels, its scene,
// the target's row divisor, and the pixels and depth entries it starts from.
struct TriangleCase {
    static constexpr int32_t kWidth = 64, kHeight = 48;
    int32_t rowDivisor;
    ImageView texture;   // the triangle's texture when it has one
    Triangle triangle;
    bool withDepth;
    SceneParams scene;   // its depth pointer is set when drawing
    std::vector<uint8_t> pixels;
    std::vector<float> depth;
};

inline std::vector<uint8_t> RandomTexels(Dice& dice) {
    std::vector<uint8_t> texels(static_cast<size_t>(TriangleCase::kWidth) * 3 * TriangleCase::kHeight);
    for (uint8_t& t : texels) t = static_cast<uint8_t>(dice.Integer(0, 255));
    return texels;
}

inline TriangleCase RandomTriangleCase(Dice& dice, const std::vector<uint8_t>& texels) {
    constexpr int32_t kWidth = TriangleCase::kWidth, kHeight = TriangleCase::kHeight;
    TriangleCase c;
    c.rowDivisor = dice.Integer(1, 2);
    const int32_t eye = dice.Integer(1, 200);
    c.texture = ImageView{const_cast<uint8_t*>(texels.data()), 3, kWidth * 3, kWidth, kHeight,
                          dice.Integer(1, 2)};
    c.triangle = RandomTriangle(dice, eye, &c.texture);
    c.pixels.assign(static_cast<size_t>(kWidth) * 3 * kHeight, 0x11);
    c.depth.resize(static_cast<size_t>(kWidth) * kHeight);
    for (float& d : c.depth) d = dice.Uniform(-50.0f, 400.0f);
    c.withDepth = dice.Integer(0, 3) != 0;
    c.scene = RandomScene(dice, eye);
    return c;
}

// What drawing a case wrote: the result, every pixel and depth entry, and the normal.
struct DrawnTriangle {
    int32_t result;
    std::vector<uint8_t> pixels;
    std::vector<float> depth;
    Vector3 normal;
};

// Draws the case with draw (a DrawTriangle of some implementation) on copies of its buffers.
template <class Draw>
DrawnTriangle DrawCase(const TriangleCase& c, Draw draw) {
    DrawnTriangle drawn{0, c.pixels, c.depth, {}};
    ImageView target{drawn.pixels.data(), 3, TriangleCase::kWidth * 3, TriangleCase::kWidth,
                     TriangleCase::kHeight * c.rowDivisor, c.rowDivisor};
    SceneParams scene = c.scene;
    scene.depth = c.withDepth ? drawn.depth.data() : nullptr;
    Triangle triangle = c.triangle;
    if (triangle.texture != nullptr) triangle.texture = &c.texture;
    drawn.result = draw(&target, &scene, &triangle);
    drawn.normal = triangle.normal;
    return drawn;
}

inline ::testing::AssertionResult SameDrawing(const DrawnTriangle& a, const DrawnTriangle& b) {
    if (a.result != b.result) return ::testing::AssertionFailure() << "results differ";
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        if (a.pixels[i] != b.pixels[i]) return ::testing::AssertionFailure() << "byte " << i;
    }
    if (std::memcmp(a.depth.data(), b.depth.data(), a.depth.size() * sizeof(float)) != 0) {
        return ::testing::AssertionFailure() << "depth entries differ";
    }
    if (std::memcmp(&a.normal, &b.normal, sizeof(Vector3)) != 0) {
        return ::testing::AssertionFailure() << "normals differ";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace cuboids_test
