/*
 * Turns points and directions by an angle in degrees. Nonzero whole degrees become float,
 * DegreesSinCos supplies one sine and cosine pair, and the header's inline functions apply it.
 * Nothing is stored between calls.
 */
#include "vector_math.h"

#include "trig.h"

using vector_math_detail::TurnX;
using vector_math_detail::TurnY;
using vector_math_detail::TurnZ;

SineCosine DegreesSinCos(float degrees) {
    // Rounding before the widening to double is part of the result; multiplying in double could
    // change the low bits of a turn.
    const float radians = degrees * kRadiansPerDegree;  // the product rounded to float
    return SinCos(static_cast<double>(radians));
}

Vector3 RotateX(Vector3 v, float degrees) { return TurnX(v, DegreesSinCos(degrees)); }
Vector3 RotateY(Vector3 v, float degrees) { return TurnY(v, DegreesSinCos(degrees)); }
Vector3 RotateZ(Vector3 v, float degrees) { return TurnZ(v, DegreesSinCos(degrees)); }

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
// Returning early also avoids taking the centre off and adding it back, which can round a
// coordinate even without a turn. Only 0 takes this route; 360 runs the full computation.
Vector3 RotateAroundX(Vector3 p, Vector3 centre, int32_t degrees) {
    return degrees == 0 ? p : RotateAroundX(p, centre, static_cast<float>(degrees));
}
Vector3 RotateAroundY(Vector3 p, Vector3 centre, int32_t degrees) {
    return degrees == 0 ? p : RotateAroundY(p, centre, static_cast<float>(degrees));
}
Vector3 RotateAroundZ(Vector3 p, Vector3 centre, int32_t degrees) {
    return degrees == 0 ? p : RotateAroundZ(p, centre, static_cast<float>(degrees));
}
