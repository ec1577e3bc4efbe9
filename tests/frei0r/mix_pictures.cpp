/*
 * Packs pictures as 32-bit words with red in the lowest byte and alpha in the highest, and runs a
 * plug-in over a whole frame of them. NativeMix copies both inputs into a FrameSet, lets
 * applyEffect fill frames.output, and converts that back to words, so a caller compares word with
 * word. Both inputs must hold at least width * height words, since they are indexed without a
 * check.
 */
#include "mix_pictures.h"

#include <cstring>

#include "common/test_frames.h"

using test_frames::FrameSet;
using test_frames::Pattern;
using test_frames::PixelAt;

std::vector<uint32_t> MixPicture(int32_t width, int32_t height, uint32_t seed) {
    // Four bytes a pixel, rows without padding: the bytes of RGBA words.
    const test_frames::Picture picture =
        test_frames::MakePicture(width, height, Pattern::Detail, seed, 4, 0);
    std::vector<uint32_t> rgba(static_cast<size_t>(width) * height);
    // One straight copy works only because the picture was made with four bytes a pixel and no row
    // padding.
    std::memcpy(rgba.data(), Bits(picture), rgba.size() * sizeof rgba[0]);
    return rgba;
}

std::vector<uint32_t> NativeMix(const PluginLibrary& plugin, int32_t width, int32_t height,
                                const std::vector<uint32_t>& in1, const std::vector<uint32_t>& in2,
                                float progress, void* settings) {
    FrameSet frames = test_frames::MakeFrameSet(width, height, Pattern::Blank);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t a = in1[static_cast<size_t>(y) * width + x];
            const uint32_t b = in2[static_cast<size_t>(y) * width + x];
            // Rows are mirrored: with height 4, picture row 0 goes to frame row 3. The read-back
            // below mirrors again, which restores the order.
            uint8_t* from = PixelAt(frames.from, x, height - 1 - y);
            uint8_t* to = PixelAt(frames.to, x, height - 1 - y);
            for (int c = 0; c < 3; ++c) {
                // Channel 0 takes bits 16 to 23 (blue) and channel 2 bits 0 to 7 (red); alpha is
                // dropped here.
                from[c] = static_cast<uint8_t>(a >> (8 * (2 - c)));
                to[c] = static_cast<uint8_t>(b >> (8 * (2 - c)));
            }
        }
    }
    EffectRequest request = FrameRequest(frames, settings, progress);
    plugin.applyEffect(1, &request, 0);
    std::vector<uint32_t> rgba(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = PixelAt(frames.output, x, height - 1 - y);
            rgba[static_cast<size_t>(y) * width + x] =
                uint32_t{p[2]} | uint32_t{p[1]} << 8 | uint32_t{p[0]} << 16 | 0xFF000000u;
        }
    }
    return rgba;
}
