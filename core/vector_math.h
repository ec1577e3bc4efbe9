// Three-dimensional vector operations shared by both effects. Angles are degrees; the float
// forms serve the Cuboids effect, the whole-degree forms the Marbles effect. Stored components
// are 32-bit floats, intermediates are carried in double precision.
#pragma once

#include <cmath>
#include <cstdint>

#include "trig.h"

struct Vector3 {
    float x, y, z;
};

// One corner of a triangle in render space: x column, y render row, z depth (0 the picture
// plane, larger farther away), u and v texel coordinates, w carried along unread.
struct Vertex {
    float x, y, z, u, v, w;
};

struct ImageView;

struct Triangle {
    Vertex vertex[3];
    Vector3 normal;           // written by UpdateTriangleNormal and TriangleLightCosine
    uint32_t colour;          // 0x00BBGGRR, used when texture is null
    float impact;
    int32_t gloss;
    const ImageView* texture; // null: flat colour
};

// Degrees to radians factor: the float nearest to pi/180 (bit pattern 0x3C8EFA35).
constexpr float kRadiansPerDegree = 0.017453292f;

// Sine and cosine of an angle in float degrees, converted to radians in float first; every
// float-degree rotation below uses exactly these values.
SineCosine DegreesSinCos(float degrees);

Vector3 RotateX(Vector3 v, float degrees);
Vector3 RotateY(Vector3 v, float degrees);
Vector3 RotateZ(Vector3 v, float degrees);
Vector3 RotateAroundX(Vector3 p, Vector3 centre, float degrees);
Vector3 RotateAroundY(Vector3 p, Vector3 centre, float degrees);
Vector3 RotateAroundZ(Vector3 p, Vector3 centre, float degrees);

// Whole-degree forms: 0 returns the input bit for bit without any trigonometry; any other
// angle is converted to float and turned as above.
Vector3 RotateX(Vector3 v, int32_t degrees);
Vector3 RotateY(Vector3 v, int32_t degrees);
Vector3 RotateZ(Vector3 v, int32_t degrees);
Vector3 RotateAroundX(Vector3 p, Vector3 centre, int32_t degrees);
Vector3 RotateAroundY(Vector3 p, Vector3 centre, int32_t degrees);
Vector3 RotateAroundZ(Vector3 p, Vector3 centre, int32_t degrees);

inline Vector3 PositionOf(const Vertex& v) { return Vector3{v.x, v.y, v.z}; }

// The operations below are defined here so that they inline into the per-box and per-triangle
// work of the effects; every build compiles the same expressions.

namespace vector_math_detail {

inline Vector3 Difference(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 Sum(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

inline Vector3 TurnX(Vector3 v, const SineCosine& a) {
    const double y = v.y, z = v.z;
    return {v.x, static_cast<float>(y * a.cosine - z * a.sine),
            static_cast<float>(y * a.sine + z * a.cosine)};
}

inline Vector3 TurnY(Vector3 v, const SineCosine& a) {
    const double x = v.x, z = v.z;
    return {static_cast<float>(x * a.cosine + z * a.sine), v.y,
            static_cast<float>(z * a.cosine - x * a.sine)};
}

inline Vector3 TurnZ(Vector3 v, const SineCosine& a) {
    const double x = v.x, y = v.y;
    return {static_cast<float>(x * a.cosine - y * a.sine),
            static_cast<float>(x * a.sine + y * a.cosine), v.z};
}

}  // namespace vector_math_detail

// The turns about a centre with the angle's DegreesSinCos computed once by the caller, for
// turning many points by one angle; the results are those of the float-degree forms bit for bit.
inline Vector3 RotateAroundX(Vector3 p, Vector3 centre, const SineCosine& angle) {
    using namespace vector_math_detail;
    return Sum(TurnX(Difference(p, centre), angle), centre);
}
inline Vector3 RotateAroundY(Vector3 p, Vector3 centre, const SineCosine& angle) {
    using namespace vector_math_detail;
    return Sum(TurnY(Difference(p, centre), angle), centre);
}
inline Vector3 RotateAroundZ(Vector3 p, Vector3 centre, const SineCosine& angle) {
    using namespace vector_math_detail;
    return Sum(TurnZ(Difference(p, centre), angle), centre);
}

inline float DotProduct(Vector3 a, Vector3 b) {
    return static_cast<float>(static_cast<double>(a.z) * b.z + static_cast<double>(a.y) * b.y +
                              static_cast<double>(a.x) * b.x);
}

inline Vector3 CrossProduct(Vector3 a, Vector3 b) {
    const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    return {static_cast<float>(ay * bz - az * by), static_cast<float>(az * bx - ax * bz),
            static_cast<float>(ax * by - ay * bx)};
}

// No guard for zero length: the zero vector gives three not-a-number components.
inline Vector3 Normalize(Vector3 v) {
    const double x = v.x, y = v.y, z = v.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    return {static_cast<float>(x / length), static_cast<float>(y / length),
            static_cast<float>(z / length)};
}

inline float AngleCosine(Vector3 a, Vector3 b) { return DotProduct(Normalize(a), Normalize(b)); }

inline Vector3 TriangleNormal(Vector3 p0, Vector3 p1, Vector3 p2) {
    using vector_math_detail::Difference;
    return CrossProduct(Difference(p1, p0), Difference(p2, p0));
}

inline void UpdateTriangleNormal(Triangle* t) {
    t->normal = TriangleNormal(PositionOf(t->vertex[0]), PositionOf(t->vertex[1]),
                               PositionOf(t->vertex[2]));
}

inline float TriangleLightCosine(Triangle* t, Vector3 light) {
    UpdateTriangleNormal(t);
    return AngleCosine(t->normal, light);
}

// 1 when the triangle, projected toward eye (ex, ey, eye distance d), faces the viewer.
inline int32_t IsTriangleVisible(const Triangle* t, Vector3 eye) {
    const double d = eye.z;
    double px[3], py[3], pz[3];
    for (int i = 0; i < 3; ++i) {
        px[i] = static_cast<double>(t->vertex[i].x) - eye.x;
        py[i] = static_cast<double>(t->vertex[i].y) - eye.y;
        pz[i] = (static_cast<double>(t->vertex[i].z) + d) * d;
    }
    const double det = px[2] * (py[1] * pz[0] - py[0] * pz[1]) +
                       py[2] * (px[0] * pz[1] - px[1] * pz[0]) +
                       pz[2] * (px[1] * py[0] - px[0] * py[1]);
    return det >= 0.0 ? 0 : 1;
}
