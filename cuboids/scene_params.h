// What every triangle of a Cuboids frame is drawn with: the light, the viewer and the depth
// buffer. Filled once per frame by the frame driver and handed unchanged to every box.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

struct RasterBand;

struct SceneParams {
    Vector3 lightDirection;  // given by value to TriangleLightCosine
    uint32_t lightColour;    // 0x00BBGGRR, the colour lit faces move toward
    uint32_t eyeDistance;    // pixels between the viewer and the picture plane
    float* depth;            // the frame's depth buffer; null disables the depth test
    int32_t outline;         // bit 0: paint triangle outlines white
    RasterBand* band;        // null: draw the whole target; else only the band's rows, with
                             // the depth buffer holding the band's stored rows (raster_band.h)
};
