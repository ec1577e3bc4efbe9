/*
 * Each marble's delay feeds the choice of the next table entry, so values must be computed in
 * marble order, starting from 0.
 */
#include "starfield_delays.h"

const uint8_t StarfieldDelays[kStarfieldDelayCount] = {
    31,  156, 29,  226, 66,  163, 157, 55,  80,  196, 124, 128, 214, 30, 248, 85,  248, 244,
    226, 196, 183, 175, 84,  125, 253, 114, 71,  30,  70,  49,  178, 31, 45,  230, 52,  71,
    99,  30,  100, 193, 222, 36,  31,  86,  112, 19,  240, 216, 226, 97, 146, 239, 15,  6};

int32_t NextStarfieldDelay(int32_t previous, int32_t index) {
    // Both are non-negative and below 2^24 + 256, so the sum stays within int32.
    const int32_t entry = ((previous + index) % 256) % kStarfieldDelayCount;
    // For previous 226 and index 40, the sum 266 wraps to entry 10, value 124.
    const int32_t value = StarfieldDelays[entry];
    return value == 255 ? 0 : value;
}
