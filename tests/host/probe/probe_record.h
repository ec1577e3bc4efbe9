// The probe plug-in's settings record, shared by the plug-in and the tests.
#pragma once

#include <cstdint>

struct ProbeSettings {
    int32_t marker;  // frames are declined unless this is kProbeMarker
    int32_t unused;
};

constexpr int32_t kProbeMarker = 0x5EED;
