// The fixed table of frame requests rendered through each plug-in: every preset at several
// progress values and both row modes, offset rectangles inside larger frames, small odd sizes,
// damaged settings and requests the plug-in must decline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/effect_descriptor.h"


// What a correct plug-in must return and may write for a request.
enum class FrameExpect {
    Rendered,  // returns 1; writes only inside the rectangle
    Declined,  // returns 0; writes nothing
    Empty,     // returns 1; writes nothing
    Any,       // damaged input: returns 0 or 1; writes only inside the rectangle
};

struct FrameCase {
    std::string name;
    int32_t frameWidth, frameHeight;
    int32_t rectX, rectY, rectWidth, rectHeight;
    float progress;
    int32_t halfHeight;
    int32_t action;
    int32_t requestKind;
    bool nullSettings;
    std::vector<uint8_t> settings;
    FrameExpect expect;
};

// The cases for one effect; defaults is the record the plug-in's vxDLLGetDefault wrote.
std::vector<FrameCase> BuildFrameCases(const EffectDescriptor& effect, const std::vector<uint8_t>& defaults);
