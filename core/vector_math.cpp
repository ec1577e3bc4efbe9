#include "vector_math.h"

#include <cmath>

#include "trig.h"

namespace {

Vector3 Difference(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Sum(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

Vector3 RotateX(Vector3 v, const SineCosine& a) {
    const double y = v.y, z = v.z;
    return {v.x, static_cast<float>(y * a.cosine - z * a.sine),
            static_cast<float>(y * a.sine + z * a.cosine)};
}

Vector3 RotateY(Vector3 v, const SineCosine& a) {
    const double x = v.x, z = v.z;
    return {static_cast<float>(x * a.cosine + z * a.sine), v.y,
            static_cast<float>(z * a.cosine - x * a.sine)};
}

Vector3 RotateZ(Vector3 v, const SineCosine& a) {
    const double x = v.x, y = v.y;
    return {static_cast<float>(x * a.cosine - y * a.sine),
            static_cast<float>(x * a.sine + y * a.cosine), v.z};
}

}  // namespace

SineCosine DegreesSinCos(float degrees) {
    const float radians = degrees * kRadiansPerDegree;  // the product rounded to float
    return SinCos(static_cast<double>(radians));
}

Vector3 RotateX(Vector3 v, float degrees) { return RotateX(v, DegreesSinCos(degrees)); }
Vector3 RotateY(Vector3 v, float degrees) { return RotateY(v, DegreesSinCos(degrees)); }
Vector3 RotateZ(Vector3 v, float degrees) { return RotateZ(v, DegreesSinCos(degrees)); }

Vector3 RotateAroundX(Vector3 p, Vector3 centre, const SineCosine& angle) {
    return Sum(RotateX(Difference(p, centre), angle), centre);
}
Vector3 RotateAroundY(Vector3 p, Vector3 centre, const SineCosine& angle) {
    return Sum(RotateY(Difference(p, centre), angle), centre);
}
Vector3 RotateAroundZ(Vector3 p, Vector3 centre, const SineCosine& angle) {
    return Sum(RotateZ(Difference(p, centre), angle), centre);
}
Vector3 RotateAroundX(Vector3 p, Vector3 centre, float degrees) {
    return RotateAroundX(p, centre, DegreesSinCos(degrees));
}
Vector3 RotateAroundY(Vector3 p, Vector3 centre, float degrees) {
    return RotateAroundY(p, centre, DegreesSinCos(degrees));
}
Vector3 RotateAroundZ(Vector3 p, Vector3 centre, float degrees) {
    return RotateAroundZ(p, centre, DegreesSinCos(degrees));
}

Vector3 RotateX(Vector3 v, int32_t degrees) {
    return degrees == 0 ? v : RotateX(v, static_cast<float>(degrees));
}
Vector3 RotateY(Vector3 v, int32_t degrees) {
    return degrees == 0 ? v : RotateY(v, static_cast<float>(degrees));
}
Vector3 RotateZ(Vector3 v, int32_t degrees) {
    return degrees == 0 ? v : RotateZ(v, static_cast<float>(degrees));
}
Vector3 RotateAroundX(Vector3 p, Vector3 centre, int32_t degrees) {
    return degrees == 0 ? p : RotateAroundX(p, centre, static_cast<float>(degrees));
}
Vector3 RotateAroundY(Vector3 p, Vector3 centre, int32_t degrees) {
    return degrees == 0 ? p : RotateAroundY(p, centre, static_cast<float>(degrees));
}
Vector3 RotateAroundZ(Vector3 p, Vector3 centre, int32_t degrees) {
    return degrees == 0 ? p : RotateAroundZ(p, centre, static_cast<float>(degrees));
}

float DotProduct(Vector3 a, Vector3 b) {
    return static_cast<float>(static_cast<double>(a.z) * b.z + static_cast<double>(a.y) * b.y +
                              static_cast<double>(a.x) * b.x);
}

Vector3 CrossProduct(Vector3 a, Vector3 b) {
    const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    return {static_cast<float>(ay * bz - az * by), static_cast<float>(az * bx - ax * bz),
            static_cast<float>(ax * by - ay * bx)};
}

Vector3 Normalize(Vector3 v) {
    const double x = v.x, y = v.y, z = v.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    return {static_cast<float>(x / length), static_cast<float>(y / length),
            static_cast<float>(z / length)};
}

float AngleCosine(Vector3 a, Vector3 b) { return DotProduct(Normalize(a), Normalize(b)); }

Vector3 TriangleNormal(Vector3 p0, Vector3 p1, Vector3 p2) {
    return CrossProduct(Difference(p1, p0), Difference(p2, p0));
}

void UpdateTriangleNormal(Triangle* t) {
    t->normal = TriangleNormal(PositionOf(t->vertex[0]), PositionOf(t->vertex[1]),
                               PositionOf(t->vertex[2]));
}

float TriangleLightCosine(Triangle* t, Vector3 light) {
    UpdateTriangleNormal(t);
    return AngleCosine(t->normal, light);
}

int32_t IsTriangleVisible(const Triangle* t, Vector3 eye) {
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
