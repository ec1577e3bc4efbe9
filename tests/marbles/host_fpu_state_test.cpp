// Frames through the export are the same whatever floating-point state the host calls in, and
// the host gets its own state back from every export.
#include <gtest/gtest.h>

#include <vector>

#include "common/host_fpu_states.h"
#include "core/plugin.h"
#include "common/test_frames.h"
#include "marbles/settings_generator.h"

namespace {

using test_frames::FrameSet;
using test_frames::MakeFrameSet;
using test_frames::Pattern;

// Builds the frames and the request in the normal state and runs only the export call in the
// host's. A null host means a plain call, and left is then not used. The settings come by value,
// so the request points at this call's own copy.
std::vector<uint8_t> RenderInState(const HostFpuState* host, MarblesSettings settings,
                                   float progress, HostFpuState* left) {
    FrameSet frames = MakeFrameSet(97, 61, Pattern::Detail, 4);
    EffectRequest request = FrameRequest(frames, &settings, progress, {3, 2, 90, 57});
    auto call = [&] { EXPECT_EQ(vxDLLApplyEffect(2, &request, 0), 1); };
    if (host == nullptr) {
        call();
    } else {
        CallInHostFpuState(*host, left, call);
    }
    return frames.output.bytes;
}

TEST(MarblesHostFpuStateTest, EveryHostStateGivesTheDefaultStateFramesAndGetsItsStateBack) {
    for (int32_t preset = 0; preset < kMarblesPresetCount; ++preset) {
        for (float progress : {0.08f, 0.4f, 0.77f}) {
            // The reference is rendered once per preset and progress; each host state must then
            // reproduce the whole output buffer byte for byte.
            const std::vector<uint8_t> expected =
                RenderInState(nullptr, Preset(preset), progress, nullptr);
            for (const HostFpuState& host : kHostFpuStates) {
                HostFpuState left{};
                EXPECT_EQ(RenderInState(&host, Preset(preset), progress, &left), expected)
                    << host.name << ", preset " << preset << ", progress " << progress;
                // The x87 unit and SSE have separate control registers, so restoring one says
                // nothing about the other and both are compared.
                EXPECT_EQ(left.x87Control, host.x87Control) << host.name;
                EXPECT_EQ(left.mxcsr, host.mxcsr) << host.name;
            }
        }
    }
}

TEST(MarblesHostFpuStateTest, InformationExportsGiveTheHostItsStateBack) {
    for (const HostFpuState& host : kHostFpuStates) {
        HostFpuState left{};
        MarblesSettings settings{};
        EffectInfo info{};
        // Both exports run inside one state change, and the state is read after the second. What
        // they write to settings and info is not examined here.
        CallInHostFpuState(host, &left, [&] {
            vxDLLGetDefault(&settings);
            vxDLLGetEffInfo(&info);
        });
        EXPECT_EQ(left.x87Control, host.x87Control) << host.name;
        EXPECT_EQ(left.mxcsr, host.mxcsr) << host.name;
    }
}

}  // namespace
