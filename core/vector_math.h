// Three-dimensional vector operations shared by both effects. Angles are degrees; the float
// forms serve the Cuboids effect, the whole-degree forms the Marbles effect. Stored components
// are 32-bit floats, intermediates are carried in double precision.
#pragma once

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
// The same turns with the angle's DegreesSinCos computed once by the caller, for turning many
// points by one angle; the results are those of the float-degree forms bit for bit.
Vector3 RotateAroundX(Vector3 p, Vector3 centre, const SineCosine& angle);
Vector3 RotateAroundY(Vector3 p, Vector3 centre, const SineCosine& angle);
Vector3 RotateAroundZ(Vector3 p, Vector3 centre, const SineCosine& angle);

// Whole-degree forms: 0 returns the input bit for bit without any trigonometry; any other
// angle is converted to float and turned as above.
Vector3 RotateX(Vector3 v, int32_t degrees);
Vector3 RotateY(Vector3 v, int32_t degrees);
Vector3 RotateZ(Vector3 v, int32_t degrees);
Vector3 RotateAroundX(Vector3 p, Vector3 centre, int32_t degrees);
Vector3 RotateAroundY(Vector3 p, Vector3 centre, int32_t degrees);
Vector3 RotateAroundZ(Vector3 p, Vector3 centre, int32_t degrees);

float DotProduct(Vector3 a, Vector3 b);
Vector3 CrossProduct(Vector3 a, Vector3 b);
// No guard for zero length: the zero vector gives three not-a-number components.
Vector3 Normalize(Vector3 v);
float AngleCosine(Vector3 a, Vector3 b);
Vector3 TriangleNormal(Vector3 p0, Vector3 p1, Vector3 p2);
void UpdateTriangleNormal(Triangle* t);
float TriangleLightCosine(Triangle* t, Vector3 light);
// 1 when the triangle, projected toward eye (ex, ey, eye distance d), faces the viewer.
int32_t IsTriangleVisible(const Triangle* t, Vector3 eye);

inline Vector3 PositionOf(const Vertex& v) { return Vector3{v.x, v.y, v.z}; }
