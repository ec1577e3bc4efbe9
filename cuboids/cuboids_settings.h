// The Cuboids settings record as the host stores it (40 bytes, little-endian) and its presets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/position_range.h"

struct CuboidsSettings {
    float impact;             // 0: lighting strength, 0..1
    int32_t gloss;            // 4: shading exponent, 1..5
    int32_t columns;          // 8: cells across, 1..200
    int32_t rows;             // 12: cells up, 1..200
    float duration;           // 16: share of the transition one cell takes to turn
    float zMove;              // 20: swing toward the viewer, share of the available depth
    int32_t direction;        // 24: CuboidsDirection
    int32_t fixedRotation;    // 28: 0 random pattern per cell, else rotationPattern
    int32_t rotationPattern;  // 32: 0..5
    int32_t outline;          // 36: bit 0 paints triangle outlines white
};

static_assert(sizeof(CuboidsSettings) == 40, "CuboidsSettings layout");
static_assert(offsetof(CuboidsSettings, gloss) == 4, "CuboidsSettings layout");
static_assert(offsetof(CuboidsSettings, columns) == 8, "CuboidsSettings layout");
static_assert(offsetof(CuboidsSettings, rows) == 12, "CuboidsSettings layout");
static_assert(offsetof(CuboidsSettings, duration) == 16, "CuboidsSettings layout");
static_assert(offsetof(CuboidsSettings, zMove) == 20, "CuboidsSettings layout");
static_assert(offsetof(CuboidsSettings, direction) == 24, "CuboidsSettings layout");
static_assert(offsetof(CuboidsSettings, fixedRotation) == 28, "CuboidsSettings layout");
static_assert(offsetof(CuboidsSettings, rotationPattern) == 32, "CuboidsSettings layout");
static_assert(offsetof(CuboidsSettings, outline) == 36, "CuboidsSettings layout");

// Order in which the cells start to turn.
enum CuboidsDirection : int32_t {
    DirectionLeftRight = 1,   // DLR
    DirectionRightLeft = 2,   // DRL
    DirectionTopBottom = 3,   // DTB
    DirectionBottomTop = 4,   // DBT
    DirectionInward = 5,      // DIN: the cells farthest from the centre first
    DirectionOutward = 6,     // DOUT: the centre cell first
};

constexpr int32_t kCuboidsPresetCount = 7;
constexpr int32_t kCuboidsDefaultPreset = 3;  // "wave"
constexpr int32_t kCuboidsMaxCells = 200;     // per row and per column

// Slider positions of the options dialog: columns and rows, the fractions impact, duration and
// zMove (stored as position x 0.01), and gloss.
constexpr PositionRange kCuboidsCellPositions{1, kCuboidsMaxCells};
constexpr PositionRange kCuboidsFractionPositions{0, 100};
constexpr PositionRange kCuboidsGlossPositions{1, 5};

// Writes all ten fields from preset index; indices outside 1..6 load preset 0. Null is ignored.
void LoadCuboidsPreset(CuboidsSettings* settings, int32_t index);
