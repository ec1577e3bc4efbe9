#include "mix_pictures.h"

#include "core/effect_request.h"

std::vector<uint32_t> MixPicture(int32_t width, int32_t height, uint32_t seed) {
    std::vector<uint32_t> picture(static_cast<size_t>(width) * height);
    uint32_t state = seed * 2654435761u + 1;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const uint32_t r = (x * 255 / (width > 1 ? width - 1 : 1) + seed * 40) & 0xFF;
            const uint32_t g = (y * 255 / (height > 1 ? height - 1 : 1) + seed * 90) & 0xFF;
            const uint32_t b = ((x / 4 + y / 4) % 2) * 160 + (state >> 28);
            const uint32_t a = state >> 24;
            picture[static_cast<size_t>(y) * width + x] = r | g << 8 | b << 16 | a << 24;
        }
    }
    return picture;
}

std::vector<uint32_t> NativeMix(const PluginLibrary& plugin, int32_t width, int32_t height,
                                const std::vector<uint32_t>& in1, const std::vector<uint32_t>& in2,
                                float progress, void* settings) {
    const int32_t stride = (3 * width + 3) / 4 * 4;
    std::vector<uint8_t> from(static_cast<size_t>(stride) * height, 0);
    std::vector<uint8_t> to(from.size(), 0), output(from.size(), 0);
    for (int32_t y = 0; y < height; ++y) {
        const size_t row = static_cast<size_t>(height - 1 - y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t a = in1[static_cast<size_t>(y) * width + x];
            const uint32_t b = in2[static_cast<size_t>(y) * width + x];
            for (int c = 0; c < 3; ++c) {
                from[row + 3 * x + c] = static_cast<uint8_t>(a >> (8 * (2 - c)));
                to[row + 3 * x + c] = static_cast<uint8_t>(b >> (8 * (2 - c)));
            }
        }
    }
    const BITMAPINFOHEADER header = MakeFrameHeader(width, height);
    EffectRequest request = MakeEffectRequest(&header, output.data(), from.data(), to.data(),
                                              settings, progress, {0, 0, width, height}, 0);
    plugin.applyEffect(1, &request, 0);
    std::vector<uint32_t> rgba(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        const size_t row = static_cast<size_t>(height - 1 - y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = &output[row + 3 * x];
            rgba[static_cast<size_t>(y) * width + x] =
                uint32_t{p[2]} | uint32_t{p[1]} << 8 | uint32_t{p[0]} << 16 | 0xFF000000u;
        }
    }
    return rgba;
}
