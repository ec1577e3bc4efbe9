// Cuboids frames to render in the tests: a preset's record, and one frame case (the frames'
// size, the request's rectangle, halfHeight, progress and settings).
#pragma once

#include <cstdint>

#include "cuboids/cuboids_settings.h"

namespace cuboids_test {

struct FrameCase {
    int32_t frameWidth, frameRows;
    int32_t rectX, rectY, rectWidth, rectHeight;
    int32_t halfHeight;
    float progress;
    CuboidsSettings settings;
};

inline CuboidsSettings Preset(int32_t index) {
    CuboidsSettings settings{};
    LoadCuboidsPreset(&settings, index);
    return settings;
}

}  // namespace cuboids_test
