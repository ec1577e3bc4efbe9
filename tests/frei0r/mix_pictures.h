// Test pictures and the judge for the frei0r plug-ins: the native plug-in's frame for the same
// request, through its exports, with the RGBA pictures turned into the host's frames (blue,
// green, red; rows padded to 4 bytes; bottom row first) by the plainest code.
#pragma once

#include <cstdint>
#include <vector>

#include "frame_digest/plugin_library.h"

// An RGBA picture of the shared detailed pattern, alpha holding noise (the effects ignore it).
std::vector<uint32_t> MixPicture(int32_t width, int32_t height, uint32_t seed);

// The native plug-in's frame at progress for the whole picture, as RGBA with opaque alpha.
std::vector<uint32_t> NativeMix(const PluginLibrary& plugin, int32_t width, int32_t height,
                                const std::vector<uint32_t>& in1, const std::vector<uint32_t>& in2,
                                float progress, void* settings);
