// Frames through the export are the same whatever floating-point state the host calls in, and
// the host gets its own state back.
#include <gtest/gtest.h>

#include <vector>

#include "common/host_fpu_states.h"
#include "core/plugin.h"
#include "common/test_frames.h"
#include "cuboids_settings.h"

namespace {

// Renders one preset into fresh frames and returns the output bytes. With a null host the export
// runs in the current floating-point state and left is not used, so it may be null too.
std::vector<uint8_t> RenderInState(const HostFpuState* host, int32_t preset, float progress,
                                   int32_t halfHeight, HostFpuState* left) {
    test_frames::FrameSet frames = test_frames::MakeFrameSet(83, 58);
    CuboidsSettings settings{};
    LoadCuboidsPreset(&settings, preset);
    // The rectangle stops short of the 83x58 frame on all sides, so the comparison also covers
    // pixels outside it.
    EffectRequest request = FrameRequest(frames, &settings, progress, {2, 1, 79, 55});
    auto call = [&] { EXPECT_EQ(vxDLLApplyEffect(2, &request, halfHeight), 1); };
    if (host == nullptr) {
        call();
    } else {
        CallInHostFpuState(*host, left, call);
    }
    return frames.output.bytes;
}

TEST(CuboidsHostFpuStateTest, EveryHostStateGivesTheDefaultStateFramesAndGetsItsStateBack) {
    for (int32_t preset = 0; preset < kCuboidsPresetCount; ++preset) {
        for (float progress : {0.13f, 0.5f, 0.86f}) {
            // Even presets run with halfHeight 0 and odd ones with 1, covering both without
            // doubling the renders.
            const int32_t halfHeight = preset % 2;
            const std::vector<uint8_t> expected =
                RenderInState(nullptr, preset, progress, halfHeight, nullptr);
            for (const HostFpuState& host : kHostFpuStates) {
                HostFpuState left{};
                // The render has to finish before left is read, so the state checks follow as
                // separate statements.
                EXPECT_EQ(RenderInState(&host, preset, progress, halfHeight, &left), expected)
                    << host.name << ", preset " << preset << ", progress " << progress;
                EXPECT_EQ(left.x87Control, host.x87Control) << host.name;
                EXPECT_EQ(left.mxcsr, host.mxcsr) << host.name;
            }
        }
    }
}

}  // namespace
