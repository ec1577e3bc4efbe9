// Frame requests the plug-ins must decline: requestKind 1 (before anything else is read) and a
// request without a settings record. Both return 0 and leave the output as it was.
#include <cstring>
#include <vector>

#include "core/plugin.h"
#include "plugin_fixture.h"

namespace {


}  // namespace

using FrameRequestTest = LoadedPluginTest;

TEST_P(FrameRequestTest, RequestKindOneIsDeclinedBeforeAnyFieldIsRead) {
    const auto apply = Export<ApplyEffectFunction>("vxDLLApplyEffect");
    ASSERT_NE(apply, nullptr);
    // Every pointer in the request is invalid: following any of them would fault.
    EffectRequest request;
    std::memset(&request, 0xEE, sizeof request);
    request.requestKind = 1;
    for (int32_t action : {1, 2, -1}) {
        for (int32_t halfHeight : {0, 1}) {
            EXPECT_EQ(apply(action, &request, halfHeight), 0) << "action " << action << " halfHeight " << halfHeight;
        }
    }
}

TEST_P(FrameRequestTest, RequestWithoutSettingsIsDeclinedAndWritesNothing) {
    const auto apply = Export<ApplyEffectFunction>("vxDLLApplyEffect");
    ASSERT_NE(apply, nullptr);
    constexpr int32_t kWidth = 21, kHeight = 9, kStride = 64;
    std::vector<uint8_t> from(kStride * kHeight, 0x31), to(kStride * kHeight, 0xC4);
    std::vector<uint8_t> output(kStride * kHeight);
    for (size_t i = 0; i < output.size(); ++i) output[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> before = output;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = kWidth;
    header.biHeight = kHeight;
    EffectRequest request{};
    request.header = &header;
    request.outputBits = output.data();
    request.fromBits = from.data();
    request.toBits = to.data();
    request.progress = 0.5f;
    request.rectWidth = kWidth;
    request.rectHeight = kHeight;
    request.settings = nullptr;
    for (int32_t requestKind : {0, 2}) {
        request.requestKind = requestKind;
        for (int32_t halfHeight : {0, 1}) {
            EXPECT_EQ(apply(1, &request, halfHeight), 0) << "requestKind " << requestKind;
            EXPECT_EQ(output, before) << "requestKind " << requestKind << " halfHeight " << halfHeight;
        }
    }
}

INSTANTIATE_FOR_ALL_PLUGINS(FrameRequestTest);
