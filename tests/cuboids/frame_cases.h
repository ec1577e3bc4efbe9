// Cuboids frames to render in the tests: a preset's record, and one frame case (the frames'
// size, the request's rectangle, halfHeight, progress and settings).
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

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

// The case's size, request and settings, for a failure message.
inline std::string Describe(const FrameCase& c) {
    const CuboidsSettings& s = c.settings;
    std::ostringstream text;
    text << c.frameWidth << "x" << c.frameRows << " rectangle " << c.rectX << "," << c.rectY << " "
         << c.rectWidth << "x" << c.rectHeight << " half " << c.halfHeight << " progress "
         << c.progress << " cells " << s.columns << "x" << s.rows << " direction "
         << s.direction << " pattern " << s.fixedRotation << "/" << s.rotationPattern
         << " impact " << s.impact << " gloss " << s.gloss << " duration " << s.duration
         << " zMove " << s.zMove << " outline " << s.outline;
    return text.str();
}

}  // namespace cuboids_test
