// The pseudo-random generator that picks each cell's rotation pattern: a linear congruential
// generator reseeded with 0 at the start of every frame, so a cell gets the same pattern in
// every frame of a transition.
#pragma once

#include <cstdint>

struct PatternRandom {
    uint32_t state;
};

inline void SeedPatternRandom(PatternRandom* random, uint32_t seed) { random->state = seed; }

// The next number, 0 to 32767.
inline int32_t DrawPatternRandom(PatternRandom* random) {
    random->state = random->state * 214013u + 2531011u;
    return static_cast<int32_t>((random->state >> 16) & 0x7FFFu);
}
