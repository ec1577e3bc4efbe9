// The six ways a box turns over: total turns in whole degrees about X, Y and Z, applied in
// that order and scaled by the box's local progress. Every pattern ends with the back face
// toward the viewer.
#pragma once

#include <cstdint>

#include "core/numeric.h"

struct RotationPattern {
    int32_t x, y, z;
};

constexpr int32_t kRotationPatternCount = 6;

constexpr RotationPattern kRotationPatterns[kRotationPatternCount] = {
    {0, 180, 0}, {180, 0, 180}, {360, 180, 0}, {720, -180, -360}, {-180, 720, 180}, {0, 180, 360},
};

// The pattern of a random cell from a draw of 0..32767: the draw times the float nearest to
// 5/32767 (bit pattern 0x39200140), truncated. It lies just below 5/32767, so random cells use
// patterns 0 to 4 only.
inline int32_t PatternFromDraw(int32_t draw) {
    const float kDrawToPattern = 0.00015259254723787308f;
    return TruncToInt32(draw * static_cast<double>(kDrawToPattern));
}
