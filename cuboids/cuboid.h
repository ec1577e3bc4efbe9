// One box of the Cuboids grid: its front face as four corners, its two surfaces and its
// thickness, and the turns of a box about its own centre.
#pragma once

#include <cstdint>

#include "core/image_view.h"
#include "core/vector_math.h"

struct Cuboid {
    // The front face. The driver lays the corners out as 0 (smaller column, smaller render row),
    // 1 (larger column, smaller row), 2 (smaller column, larger row), 3 (larger column, larger
    // row). u, v: texel coordinates of the same point in both pictures; w unused.
    Vertex corner[4];
    uint32_t frontColour;  // 0x00BBGGRR flat colour of the front surface
    float frontImpact;     // impact of the front and side triangles
    int32_t frontGloss;    // gloss of the front and side triangles
    const ImageView* frontTexture;  // picture on the front face, may be null
    uint32_t backColour;
    float backImpact;
    int32_t backGloss;
    const ImageView* backTexture;   // picture on the back face (shown mirrored), may be null
    float thickness;       // front face to back face along the front face's unit normal
};

// Turn the four corner positions about the line through the box's centre (half the thickness
// behind the middle of the front face) parallel to the X, Y or Z axis. Texture coordinates,
// surfaces and thickness are untouched.
void RotateCuboidX(Cuboid* cuboid, float degrees);
void RotateCuboidY(Cuboid* cuboid, float degrees);
void RotateCuboidZ(Cuboid* cuboid, float degrees);
