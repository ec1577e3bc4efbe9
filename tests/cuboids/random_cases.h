// Random cases shared by the tests that compare two ways of drawing: the same sequence of
// settings, triangles and scenes in every run.
#pragma once

#include <cstdint>
#include <random>

#include "cuboids/cuboids_settings.h"
#include "cuboids/scene_params.h"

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
                       static_cast<uint32_t>(eye), nullptr, dice.Integer(0, 3)};
}

}  // namespace cuboids_test
