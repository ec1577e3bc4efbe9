// The Marbles settings record as the host stores it (108 bytes, little-endian) and its presets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/position_range.h"
#include "core/vector_math.h"

struct MarblesSettings {
    float size;               // 0: marble diameter as a share of the rectangle width
    float colorHue;           // 4: colour spread about the grey mean; 1 leaves colours alone
    float transpStart;        // 8: transparency at travel 0
    float transpEnd;          // 12: transparency at travel 1
    float shadeImpact;        // 16: weight of the light cosine
    int32_t shadeGloss;       // 20: shading exponent
    uint8_t viewerToSurface;  // 24: 0 surface to viewer, 1 viewer to surface
    uint8_t padding25[3];     // 25: never written by a preset load
    int32_t motion;           // 28: MarblesMotion
    uint8_t distanceOutIn;    // 32: with MotionDistance, 1 outermost marbles first
    uint8_t padding33[3];     // 33: never written by a preset load
    int32_t relRotateX;       // 36: degrees reached at the end of a marble's flight
    int32_t relRotateY;       // 40
    int32_t relRotateZ;       // 44
    float timeXFade;          // 48: share of the progress that cross-fades
    float timeStatic;         // 52: share of the progress without movement
    float timeMove;           // 56: one marble's share of the movement (motions 1 and 2)
    int32_t lightMode;        // 60: MarblesLightMode
    Vector3 lightPos1;        // 64
    Vector3 lightPos2;        // 76
    int32_t lightRotateX;     // 88: degrees reached at the end of the movement
    int32_t lightRotateY;     // 92
    int32_t lightRotateZ;     // 96
    uint32_t lightColour;     // 100: 0x00BBGGRR
    uint32_t eyeDistance;     // 104: viewer's distance from the surface in pixels
};

static_assert(sizeof(MarblesSettings) == 108, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, colorHue) == 4, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, transpStart) == 8, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, transpEnd) == 12, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, shadeImpact) == 16, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, shadeGloss) == 20, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, viewerToSurface) == 24, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, motion) == 28, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, distanceOutIn) == 32, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, relRotateX) == 36, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, relRotateY) == 40, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, relRotateZ) == 44, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, timeXFade) == 48, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, timeStatic) == 52, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, timeMove) == 56, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, lightMode) == 60, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, lightPos1) == 64, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, lightPos2) == 76, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, lightRotateX) == 88, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, lightRotateY) == 92, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, lightRotateZ) == 96, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, lightColour) == 100, "MarblesSettings layout");
static_assert(offsetof(MarblesSettings, eyeDistance) == 104, "MarblesSettings layout");

enum MarblesMotion : int32_t {
    MotionBoard = 0,     // all marbles move together
    MotionDistance = 1,  // delays by distance from the picture centre
    MotionRandom = 2,    // delays from the starfield table
};

enum MarblesLightMode : int32_t {
    LightFixed = 0,
    LightLinear = 1,
    LightRotation = 2,
};

// Slider positions of the options dialog: the six rotations (degrees), the fractions stored as
// position x 0.01 (timing, transparency, shadeImpact; size from 1; colorHue up to 1000), and
// shadeGloss.
constexpr PositionRange kMarblesDegreePositions{-360, 360};
constexpr PositionRange kMarblesFractionPositions{0, 100};
constexpr PositionRange kMarblesSizePositions{1, 100};
constexpr PositionRange kMarblesHuePositions{0, 1000};
constexpr PositionRange kMarblesGlossPositions{1, 15};

constexpr int32_t kMarblesPresetCount = 5;
constexpr int32_t kMarblesDefaultPreset = 0;  // "Tub Sample"

// Overwrites every field but the padding with preset index; indices outside 1..4 load preset 0.
// Null is ignored.
void LoadMarblesPreset(MarblesSettings* settings, int32_t index);

// String table id of preset index's name (index 0 is 105, index 1 is 104, 2..4 are 106..108).
int32_t MarblesPresetStringId(int32_t index);
