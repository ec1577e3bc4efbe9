// The two built-in pictures a transition runs between when no pictures are given: a sunset
// over mountains and a lake (soft gradients, glow, silhouettes, fine stars and ripples) and a
// geometric picture (colour wheel, fine rings, outlined shapes, a hue checkerboard, a grey
// ramp). Drawn at any size from the same scene description.
#pragma once

#include <cstdint>

#include "frame.h"

Frame SampleSunset(int32_t width, int32_t height);
Frame SampleShapes(int32_t width, int32_t height);
