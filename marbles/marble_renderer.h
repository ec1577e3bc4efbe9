// Drawing one marble: a sphere projected with a simple perspective, shaded by one directional
// light and blended over the target.
#pragma once

#include <cstdint>

#include "byte_blend.h"
#include "core/image_view.h"
#include "core/vector_math.h"
#include "marbles_vector_code.h"

// Filled once per frame by the frame driver.
struct MarbleLight {
    Vector3 lightPosition;  // only its direction is used
    uint32_t lightColour;   // 0x00BBGGRR
    uint32_t eyeDistance;   // the viewer's distance from the picture surface in pixels
};

// Filled by the frame driver before every marble.
struct MarbleShade {
    uint32_t colour;  // the marble's colour, 0x00BBGGRR
    float impact;     // weight of the light cosine
    int32_t gloss;    // shading exponent
};

// Blends the marble with its centre at centre (render column, render row, depth) and the given
// radius at depth 0 into target; opacity 1 is opaque. Draws nothing when a pointer is null, the
// sphere reaches the eye's plane (it lies no farther ahead of the eye than its radius, or its
// depth is not a number), the opacity is 0 or not a number, the target has no pixels or a pixel
// size outside 1..4, or the projected box clamped to the target is a single column or row. A light position without a direction (zero or not
// finite) shades nothing: the marble is a flat disc in its colour. Stored bytes are clamped to
// 0..255, also for an opacity outside 0..1.
void DrawMarble(const ImageView* target, const MarbleLight* light, const Vector3* centre,
                float radius, const MarbleShade* shade, float opacity);

// What drawing a marble keeps for the next ones, with the values it was found from: the light
// direction of a light position, the coverage limit and the channel range check of a projected
// radius, and the whole-number blend of an opacity. Marbles of one frame share the light, and
// often their depth and opacity.
struct MarbleMemo {
    bool hasLight = false;
    uint32_t lightBits[3] = {};
    Vector3 direction{};
    bool hasRadius = false;
    uint32_t radiusBits = 0, impactBits = 0;
    int32_t gloss = 0;
    bool flat = false;
    double coverageLimit = 0.0;
    bool colourInRange = false;
    bool hasOpacity = false;
    uint32_t opacityBits = 0;
    ByteBlend blend{};
};

// Room for the per-column values of a marble: capacity + kMarbleColumnSpare entries in each
// array; and a memo kept from marble to marble, or null.
struct MarbleColumns {
    double* dxSquared;
    double* normalX;
    int32_t capacity;
    MarbleMemo* memo = nullptr;
};

// The render rows a marble is drawn into, both included: the whole target, or a band of it.
struct MarbleRows {
    int32_t first, last;
};
constexpr MarbleRows kEveryMarbleRow{0, INT32_MAX};

// DrawMarble with caller-supplied column room, into the target's rows within rows only (the
// pixels there are those the whole drawing gives); a box wider than the capacity is drawn in
// slices. The frame driver passes room for the whole target width.
void DrawMarbleWithColumns(const ImageView* target, const MarbleLight* light, const Vector3* centre,
                           float radius, const MarbleShade* shade, float opacity,
                           const MarbleColumns& columns, MarbleRows rows = kEveryMarbleRow);
