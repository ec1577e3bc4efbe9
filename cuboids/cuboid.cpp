/*
 * Turns a box in place by moving its four front corners; the back face has no stored corners and
 * follows from the front's normal and the thickness. Each call works out the centre anew from the
 * current corners, so turns about different axes build on one another and their order matters.
 */
#include "cuboid.h"

namespace {

enum class Axis { X, Y, Z };

// The middle of the box: half the thickness behind the average of the front corners, along
// the front face's unit normal toward the viewer.
Vector3 CuboidCentre(const Cuboid& cuboid) {
    const Vertex* c = cuboid.corner;
    const double half = cuboid.thickness * 0.5f;
    // This winding points the normal to smaller z for an unturned box, hence the subtraction
    // below. A face without area gives not-a-number, which spreads to every corner.
    const Vector3 n = Normalize(TriangleNormal(PositionOf(c[2]), PositionOf(c[3]),
                                               PositionOf(c[0])));
    const Vector3 m{
        static_cast<float>((static_cast<double>(c[0].x) + c[1].x + c[2].x + c[3].x) * 0.25),
        static_cast<float>((static_cast<double>(c[0].y) + c[1].y + c[2].y + c[3].y) * 0.25),
        static_cast<float>((static_cast<double>(c[0].z) + c[1].z + c[2].z + c[3].z) * 0.25)};
    return {static_cast<float>(m.x - half * n.x), static_cast<float>(m.y - half * n.y),
            static_cast<float>(m.z - half * n.z)};
}

void RotateCuboid(Cuboid* cuboid, float degrees, Axis axis) {
    // Taken before the loop, since moving a corner would shift the computed centre for the rest.
    const Vector3 centre = CuboidCentre(*cuboid);
    const SineCosine angle = DegreesSinCos(degrees);
    static const int kOrder[4] = {2, 3, 0, 1};
    for (int index : kOrder) {
        Vertex& corner = cuboid->corner[index];
        Vector3 p = PositionOf(corner);
        switch (axis) {
            case Axis::X: p = RotateAroundX(p, centre, angle); break;
            case Axis::Y: p = RotateAroundY(p, centre, angle); break;
            case Axis::Z: p = RotateAroundZ(p, centre, angle); break;
        }
        corner.x = p.x;
        corner.y = p.y;
        corner.z = p.z;
    }
}

}  // namespace

void RotateCuboidX(Cuboid* cuboid, float degrees) { RotateCuboid(cuboid, degrees, Axis::X); }
void RotateCuboidY(Cuboid* cuboid, float degrees) { RotateCuboid(cuboid, degrees, Axis::Y); }
void RotateCuboidZ(Cuboid* cuboid, float degrees) { RotateCuboid(cuboid, degrees, Axis::Z); }
