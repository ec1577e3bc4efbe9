// The fixed start-delay table of the random ("starfield") motion.
#pragma once

#include <cstdint>

constexpr int32_t kStarfieldDelayCount = 54;
extern const uint8_t StarfieldDelays[kStarfieldDelayCount];

// The delay value of marble index given the previous marble's value (0 before marble 0):
// StarfieldDelays[((previous + index) mod 256) mod 54]. A table value of 255 counts as 0.
int32_t NextStarfieldDelay(int32_t previous, int32_t index);
