// The frame fuzzer both effects share: arbitrary bytes become one request to the plug-in's
// vxDLLApplyEffect. The input is a FuzzHeader, then the settings record: either the raw bytes,
// or (header.preset 1..N) preset N-1 with the bytes XORed over it, so that zero bytes give
// the preset exactly and mutations damage single fields. The frames are 1 to 320 pixels each
// way and always large enough for the rows the rectangle names; the rectangle's column, width
// and the other fields are taken as they come.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct FuzzHeader {
    uint16_t frameWidth, frameRows;  // reduced to 1..320
    int32_t rectX, rectWidth;        // as they come
    int32_t rectY, rectHeight;       // as they come when negative, else kept within the rows
    int32_t halfHeight;
    uint32_t progressBits;           // the progress float's bit pattern
    int32_t requestKind;
    uint8_t preset;                  // 0: raw record; k: preset k - 1 XOR the record bytes
};
#pragma pack(pop)

constexpr int32_t kFuzzMaxSide = 320;
// A frame at kFuzzMaxSide or below must take at most a second in a release build; the
// sanitizers and the fuzzer's coverage feedback make the same work about three times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kFuzzFrameSeconds = 3.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kFuzzFrameSeconds = 3.0;
#else
constexpr double kFuzzFrameSeconds = 1.0;
#endif
#else
constexpr double kFuzzFrameSeconds = 1.0;
#endif
