/*
 * Scales each channel's distance from their shared grey: with 30, 60, 90 and factor 2 the grey is
 * 60 and the result 0, 60, 120.
 */
#include "marble_color_hue.h"

#include "core/numeric.h"

uint32_t ApplyColorHue(uint32_t colour, float factor) {
    const int32_t channels[3] = {static_cast<int32_t>(colour & 0xFF),
                                 static_cast<int32_t>((colour >> 8) & 0xFF),
                                 static_cast<int32_t>((colour >> 16) & 0xFF)};
    const int32_t grey = (channels[0] + channels[1] + channels[2]) / 3;
    uint32_t result = 0;
    for (int i = 0; i < 3; ++i) {
        int32_t value = TruncToInt32(grey + (channels[i] - grey) * static_cast<double>(factor));
        // Must come before the shift, or an out-of-range value would spill into the neighbouring
        // channels.
        value = value < 0 ? 0 : (value > 255 ? 255 : value);
        result |= static_cast<uint32_t>(value) << (8 * i);
    }
    return result;
}
