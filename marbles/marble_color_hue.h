// Spreading a marble colour's channels about their grey mean.
#pragma once

#include <cstdint>

// Moves each channel of colour (0x00BBGGRR) away from (factor above 1) or toward (below 1) the
// truncated mean of the three channels; results are clamped to 0..255, bits 24..31 are zero.
uint32_t ApplyColorHue(uint32_t colour, float factor);
