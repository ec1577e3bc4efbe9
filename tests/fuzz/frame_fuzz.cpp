// The frame fuzzer's entry point (see frame_fuzz.h). Stops the run (abort) when a frame writes
// outside its rectangle or its frame, changes an input picture or the record, returns other
// than 0 or 1, writes anything while declining, or takes longer than kFuzzFrameSeconds.
#include "frame_fuzz.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/effect_request.h"
#include "core/frame_request.h"
#include "core/plugin.h"

namespace {

// The same margin follows the settings record, so a write just past either kind of buffer lands in
// memory that is compared afterwards.
constexpr size_t kGuard = 64;  // bytes before and after every frame buffer

// Aborting rather than returning an error is what makes libFuzzer, or the replay program, stop at
// the input that failed.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "frame fuzzer: %s\n", what);
    std::abort();
}

// Whether output byte index (0 = the frame's first byte) lies in the rectangle.
bool InsideRect(size_t index, int32_t stride, int32_t width, int32_t x0, int32_t y0, int32_t w,
                int32_t h) {
    // Row 0 is the first row in memory, and rectY counts from there too.
    const int64_t row = static_cast<int64_t>(index / stride), byte = static_cast<int64_t>(index % stride);
    // Row padding is never inside: with width 5 and stride 16, byte 15 of a row is refused.
    if (byte >= int64_t{width} * 3) return false;
    const int64_t column = byte / 3;
    // The sums are 64-bit because x0 and w come unreduced from the input; x0 = 2147483647 with w =
    // 1 would overflow an int32_t.
    return column >= x0 && column < int64_t{x0} + w && row >= y0 && row < int64_t{y0} + h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHeader in;
    if (size < sizeof in) return 0;
    std::memcpy(&in, data, sizeof in);
    data += sizeof in;
    size -= sizeof in;

    // The remainder plus one keeps the side within 1..320: 0 gives 1, 319 gives 320, and 320 gives
    // 1 again.
    const int32_t width = 1 + in.frameWidth % kFuzzMaxSide;
    const int32_t rows = 1 + in.frameRows % kFuzzMaxSide;
    int32_t rectY = in.rectY, rectHeight = in.rectHeight;
    if (rectY >= 0) rectY %= rows;
    // Needs rectY reduced first, so that rows - rectY is at least 1 and the remainder is defined.
    // With 10 rows, rectY 7 and rectHeight 5 the height becomes 1 + 5 % 3 = 3, which ends exactly
    // at the last row.
    if (rectY >= 0 && rectHeight > 0) rectHeight = 1 + rectHeight % (rows - rectY);
    float progress;
    // Copying the bits lets NaN, infinities and values outside 0..1 reach the effect.
    std::memcpy(&progress, &in.progressBits, sizeof progress);

    // The record: aligned like a host's, with guard bytes after it.
    std::vector<uint8_t> record(kPluginEffect.settingsSize + kGuard, 0x5A);
    if (in.preset != 0) {
        // Preset numbers beyond the count wrap round, so every nonzero byte selects an existing
        // preset.
        kPluginEffect.loadPreset(record.data(), (in.preset - 1) % kPluginEffect.presetCount);
    } else {
        std::memset(record.data(), 0, kPluginEffect.settingsSize);
    }
    // Input beyond the record is ignored, and a short input leaves the remaining bytes at their
    // preset or zero value. The guard bytes are not touched.
    for (size_t i = 0; i < size && i < kPluginEffect.settingsSize; ++i) record[i] ^= data[i];
    const std::vector<uint8_t> recordBefore = record;

    const int32_t stride = FrameStride(width);
    const size_t frameBytes = static_cast<size_t>(stride) * rows;
    std::vector<uint8_t> output(frameBytes + 2 * kGuard), from(output.size()), to(output.size());
    // The three buffers get different patterns, guards included, so that a misplaced copy shows up
    // as a changed byte.
    for (size_t i = 0; i < output.size(); ++i) {
        output[i] = static_cast<uint8_t>(i * 7 + 3);
        from[i] = static_cast<uint8_t>(i * 13 + i / 97);
        to[i] = static_cast<uint8_t>(i * 5 + i / 31 + 128);
    }
    const std::vector<uint8_t> outputBefore = output, fromBefore = from, toBefore = to;

    const BITMAPINFOHEADER header = MakeFrameHeader(width, rows);
    EffectRequest request = MakeEffectRequest(
        &header, output.data() + kGuard, from.data() + kGuard, to.data() + kGuard, record.data(),
        progress, {in.rectX, rectY, in.rectWidth, rectHeight}, in.requestKind);

    const auto start = std::chrono::steady_clock::now();
    // Only this call is timed; building the buffers and comparing them do not count towards the
    // limit.
    const int32_t result = vxDLLApplyEffect(2, &request, in.halfHeight);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (result != 0 && result != 1) Fail("returned neither 0 nor 1");
    if (from != fromBefore || to != toBefore) Fail("an input picture changed");
    // The size includes the guard bytes, so a write past the end of the settings is caught as
    // well.
    if (std::memcmp(record.data(), recordBefore.data(), record.size()) != 0) Fail("the record changed");
    for (size_t i = 0; i < output.size(); ++i) {
        if (output[i] == outputBefore[i]) continue;
        if (result == 0) Fail("a declined frame wrote output");
        // Tested before InsideRect, whose index counts from the frame's first byte and would wrap
        // below zero for the leading guard.
        if (i < kGuard || i >= kGuard + frameBytes) Fail("wrote outside the frame");
        if (!InsideRect(i - kGuard, stride, width, in.rectX, rectY, in.rectWidth, rectHeight)) {
            Fail("wrote outside the rectangle");
        }
    }
    if (seconds > kFuzzFrameSeconds) {
        std::fprintf(stderr, "frame fuzzer: %dx%d frame took %.2f s\n", width, rows, seconds);
        Fail("a frame took longer than allowed");
    }
    return 0;
}
