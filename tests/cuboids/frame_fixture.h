// Frames for Cuboids tests and benchmarks: a 24-bit frame set (output, from, to) of a given
// width and stored height with guard bytes around every buffer, pictures with detail, and the
// request the host would send for a rectangle of it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/frame_request.h"
#include "core/host_records.h"
#include "core/effect_request.h"
#include "cuboids/cuboids_settings.h"

namespace cuboids_test {

constexpr size_t kGuardBytes = 64;
constexpr uint8_t kGuardByte = 0xA5;

// Pixel picture styles.
enum class Picture {
    Detailed,   // gradients and a fine pattern: every byte varies
    Smooth,     // ramps that never fall toward larger columns or rows and rise by at most 1
                // per pixel, so any blend of neighbouring pixels stays within 1 of each
};

inline uint8_t Ramp(int32_t value) { return static_cast<uint8_t>(std::min(value, 255)); }

struct FrameSet {
    int32_t width = 0;
    int32_t storedRows = 0;
    int32_t stride = 0;
    BITMAPINFOHEADER header;
    std::vector<uint8_t> output, from, to;  // with kGuardBytes before and after the frame

    FrameSet(int32_t frameWidth, int32_t frameRows, Picture style = Picture::Detailed)
        : width(frameWidth),
          storedRows(frameRows),
          stride(FrameStride(frameWidth)),
          header(MakeFrameHeader(frameWidth, frameRows)) {
        const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(frameRows);
        output.assign(bytes + 2 * kGuardBytes, kGuardByte);
        from.assign(bytes + 2 * kGuardBytes, kGuardByte);
        to.assign(bytes + 2 * kGuardBytes, kGuardByte);
        Paint(from, style, 0);
        Paint(to, style, 1);
    }

    uint8_t* OutputBits() { return output.data() + kGuardBytes; }
    uint8_t* FromBits() { return from.data() + kGuardBytes; }
    uint8_t* ToBits() { return to.data() + kGuardBytes; }
    const uint8_t* Pixel(const std::vector<uint8_t>& frame, int32_t x, int32_t row) const {
        return frame.data() + kGuardBytes + static_cast<size_t>(row) * stride + x * 3;
    }

    void Paint(std::vector<uint8_t>& frame, Picture style, int32_t which) {
        for (int32_t row = 0; row < storedRows; ++row) {
            uint8_t* line = frame.data() + kGuardBytes + static_cast<size_t>(row) * stride;
            for (int32_t x = 0; x < width; ++x) {
                uint8_t* p = line + x * 3;
                if (style == Picture::Smooth) {
                    p[0] = Ramp(x / (1 + which) + 40 * which);
                    p[1] = Ramp(row / (1 + which) + 70 * which);
                    p[2] = Ramp((x + (1 + which) * row) / 3 + 20 * which);
                } else if (which == 0) {
                    p[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
                    p[1] = static_cast<uint8_t>(row * 255 / (storedRows > 1 ? storedRows - 1 : 1));
                    p[2] = static_cast<uint8_t>((x ^ row) * 7);
                } else {
                    p[0] = static_cast<uint8_t>((x * 3 + row * 5) & 0xFF);
                    p[1] = static_cast<uint8_t>(255 - x * 255 / (width > 1 ? width - 1 : 1));
                    p[2] = static_cast<uint8_t>(((x / 8 + row / 8) & 1) * 200 + 20);
                }
            }
        }
    }

    // The host's request for the rectangle; requestKind 0.
    EffectRequest Request(void* settings, float progress, int32_t rectX, int32_t rectY,
                          int32_t rectWidth, int32_t rectHeight) {
        return MakeEffectRequest(&header, OutputBits(), FromBits(), ToBits(), settings, progress,
                                 {rectX, rectY, rectWidth, rectHeight}, 0);
    }

    EffectRequest Request(void* settings, float progress) {
        return Request(settings, progress, 0, 0, width, storedRows);
    }

    // True when every guard byte of the three buffers is intact.
    bool GuardsIntact() const {
        for (const std::vector<uint8_t>* frame : {&output, &from, &to}) {
            for (size_t i = 0; i < kGuardBytes; ++i) {
                if ((*frame)[i] != kGuardByte || (*frame)[frame->size() - 1 - i] != kGuardByte) {
                    return false;
                }
            }
        }
        return true;
    }
};

// The frame setup the exports would hand to the effect for request.
inline FrameSetup DecodeOrDie(const EffectRequest& request, int32_t halfHeight) {
    FrameSetup setup{};
    if (DecodeFrameRequest(&request, halfHeight, &setup) != FrameDecode::Render) {
        std::memset(&setup, 0, sizeof setup);
    }
    return setup;
}

// One frame to render: the frames' size, the request's rectangle, halfHeight, progress and
// settings.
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
