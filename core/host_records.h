// The records the host hands across the three exports, declared once. A 32-bit build has the
// host's byte offsets (checked below); a 64-bit build has the same fields with natural
// alignment, and a 64-bit host uses this same declaration.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
// The frame header with the Windows layout (40 bytes); only biWidth is read.
struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
typedef void* HWND;
#endif

static_assert(sizeof(BITMAPINFOHEADER) == 40, "frame header layout");
static_assert(offsetof(BITMAPINFOHEADER, biWidth) == 4, "frame header layout");

// Filled by vxDLLGetEffInfo. Bytes not named here are left as the host supplied them.
struct EffectInfo {
    char makerName[25];      // 0: string 102
    char unused25[20];       // 25
    char effectKey[20];      // 45: string 101
    char effectName[129];    // 65: string 103
    char unused194[2];       // 194
    uint32_t words196[7];    // 196..220: 0, 0, 0, 0, 768, 0, 0
    char unused224[24];      // 224
    uint32_t word248;        // 248: 0
    uint32_t unused252;      // 252
    uint32_t word256;        // 256: 0
    uint32_t settingsSpan;   // 260: settings record size + 40
    uint32_t word264;        // 264: 40
};

static_assert(sizeof(EffectInfo) == 268, "EffectInfo layout");
static_assert(offsetof(EffectInfo, effectKey) == 45, "EffectInfo layout");
static_assert(offsetof(EffectInfo, effectName) == 65, "EffectInfo layout");
static_assert(offsetof(EffectInfo, words196) == 196, "EffectInfo layout");
static_assert(offsetof(EffectInfo, word248) == 248, "EffectInfo layout");
static_assert(offsetof(EffectInfo, word256) == 256, "EffectInfo layout");
static_assert(offsetof(EffectInfo, settingsSpan) == 260, "EffectInfo layout");
static_assert(offsetof(EffectInfo, word264) == 264, "EffectInfo layout");

// Handed to vxDLLApplyEffect when a frame is wanted.
struct EffectRequest {
    const BITMAPINFOHEADER* header;  // 0   only biWidth is read
    uint8_t* outputBits;             // 4
    uint32_t reserved8;              // 8
    const uint8_t* fromBits;         // 12
    uint32_t reserved16;             // 16
    const uint8_t* toBits;           // 20
    uint32_t reserved24[7];          // 24..51
    float progress;                  // 52
    int32_t rectX, rectY, rectWidth, rectHeight;  // 56..71
    uint32_t reserved72;             // 72
    void* settings;                  // 76
    int32_t requestKind;             // 80: 1 declines the frame
};

// Handed to vxDLLApplyEffect with action 0: the options dialog.
struct DialogRequest {
    HWND owner;             // 0
    uint32_t reserved4[4];  // 4..19
    void* settings;         // 20
};

constexpr int32_t kRequestKindDecline = 1;

#if defined(__i386__) || defined(_M_IX86)
static_assert(offsetof(EffectRequest, outputBits) == 4, "EffectRequest layout");
static_assert(offsetof(EffectRequest, fromBits) == 12, "EffectRequest layout");
static_assert(offsetof(EffectRequest, toBits) == 20, "EffectRequest layout");
static_assert(offsetof(EffectRequest, progress) == 52, "EffectRequest layout");
static_assert(offsetof(EffectRequest, rectX) == 56, "EffectRequest layout");
static_assert(offsetof(EffectRequest, rectY) == 60, "EffectRequest layout");
static_assert(offsetof(EffectRequest, rectWidth) == 64, "EffectRequest layout");
static_assert(offsetof(EffectRequest, rectHeight) == 68, "EffectRequest layout");
static_assert(offsetof(EffectRequest, settings) == 76, "EffectRequest layout");
static_assert(offsetof(EffectRequest, requestKind) == 80, "EffectRequest layout");
static_assert(sizeof(EffectRequest) == 84, "EffectRequest layout");
static_assert(offsetof(DialogRequest, settings) == 20, "DialogRequest layout");
#endif
