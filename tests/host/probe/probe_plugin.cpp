// A test plug-in whose frames are a plain function of the request, so tests can tell exactly
// what the host handed over: in every pixel of the rectangle, blue is the start picture's blue,
// green is the end picture's green, and red is the progress in hundredths plus 128 when
// halfHeight is set. It declines frames whose settings record does not start with its own
// default marker.
#include <cmath>
#include <cstring>

#include "core/host_records.h"
#include "probe_record.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

PROBE_EXPORT int32_t vxDLLGetEffInfo(EffectInfo* info) {
    if (info == nullptr) return 1;
    std::strcpy(info->makerName, "Test");
    std::strcpy(info->effectKey, "Probe-Test");
    std::strcpy(info->effectName, "Probe");
    info->settingsSpan = sizeof(ProbeSettings) + 40;
    info->word264 = 40;
    return 1;
}

PROBE_EXPORT int32_t vxDLLGetDefault(void* settings) {
    if (settings != nullptr) {
        const ProbeSettings defaults{kProbeMarker, 0};
        std::memcpy(settings, &defaults, sizeof defaults);
    }
    return 1;
}

PROBE_EXPORT int32_t vxDLLApplyEffect(int32_t action, void* request, int32_t halfHeight) {
    if (action == 0) return 1;
    const EffectRequest& r = *static_cast<const EffectRequest*>(request);
    ProbeSettings settings;
    std::memcpy(&settings, r.settings, sizeof settings);
    if (settings.marker != kProbeMarker) return 0;
    const ptrdiff_t stride = (r.header->biWidth * 3 + 3) / 4 * 4;
    const int red = static_cast<int>(std::lround(r.progress * 100.0f)) + (halfHeight ? 128 : 0);
    for (int32_t row = r.rectY; row < r.rectY + r.rectHeight; ++row) {
        for (int32_t x = r.rectX; x < r.rectX + r.rectWidth; ++x) {
            const ptrdiff_t at = row * stride + x * 3;
            r.outputBits[at] = r.fromBits[at];
            r.outputBits[at + 1] = r.toBits[at + 1];
            r.outputBits[at + 2] = static_cast<uint8_t>(red);
        }
    }
    return 1;
}
