// One marble of the Marbles grid, as the frame driver builds and moves it.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

struct Marble {
    uint32_t colour;  // cell average, 0x00BBGGRR, spread by ApplyColorHue
    Vector3 centre;   // x column and y render row of the centre; z depth: 1 at the picture
                      // surface, decreasing toward the viewer, whose eye is at -eyeDistance
    float travel;     // share of the way from the surface to the viewer; at most 1, negative
                      // when a rotation lifts the marble above the surface
};
