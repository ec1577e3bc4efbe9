/*
 * Checks the Marbles presets and the plug-in's exported calls against fixed values. The tests fill
 * a record with a known byte, let the loader or the default call write over it, then compare
 * single fields, padding bytes or the raw memory of whole records. Floats are compared by bit
 * pattern, so a value one rounding step away fails. Preset 0 is the reference: the other presets
 * are measured against it, and indices outside the table must give the same bytes.
 */
#include "marbles_settings.h"
#include "core/plugin.h"

#include <gtest/gtest.h>

#include "common/record_bytes.h"

#include <cstring>

TEST(MarblesPresetTest, DefaultIsTubSampleAndLeavesPaddingAlone) {
    MarblesSettings s = FilledRecord<MarblesSettings>(0);
    EXPECT_EQ(vxDLLGetDefault(&s), 1);
    // 0x3CF5C28F is the float nearest 0.03; the patterns below read the same way, such as
    // 0x3F266666 for 0.65 and 0x3E0F5C29 for 0.14.
    EXPECT_EQ(FloatBits(s.size), 0x3CF5C28Fu);
    EXPECT_EQ(FloatBits(s.colorHue), 0x40000000u);
    EXPECT_EQ(FloatBits(s.transpStart), 0u);
    EXPECT_EQ(FloatBits(s.transpEnd), 0x3F266666u);
    EXPECT_EQ(FloatBits(s.shadeImpact), 0x3F800000u);
    EXPECT_EQ(s.shadeGloss, 3);
    EXPECT_EQ(s.viewerToSurface, 0);
    EXPECT_EQ(s.motion, MotionDistance);
    EXPECT_EQ(s.distanceOutIn, 1);
    EXPECT_EQ(s.relRotateX, 0);
    EXPECT_EQ(s.relRotateY, 0);
    EXPECT_EQ(s.relRotateZ, 180);
    EXPECT_EQ(FloatBits(s.timeXFade), 0x3E0F5C29u);
    EXPECT_EQ(FloatBits(s.timeStatic), 0x3E4CCCCDu);
    EXPECT_EQ(FloatBits(s.timeMove), 0x3ECCCCCDu);
    EXPECT_EQ(s.lightMode, LightRotation);
    EXPECT_EQ(FloatBits(s.lightPos1.x), 0x41200000u);
    EXPECT_EQ(FloatBits(s.lightPos1.y), 0x41200000u);
    EXPECT_EQ(FloatBits(s.lightPos1.z), 0x41200000u);
    // Or-ing the bits tests three values at once and demands positive zero, since -0.0 would leave
    // the sign bit set.
    EXPECT_EQ(FloatBits(s.lightPos2.x) | FloatBits(s.lightPos2.y) | FloatBits(s.lightPos2.z), 0u);
    EXPECT_EQ(s.lightRotateX, 0);
    EXPECT_EQ(s.lightRotateY, 0);
    EXPECT_EQ(s.lightRotateZ, 360);
    EXPECT_EQ(s.lightColour, 0x00FFFFFFu);
    EXPECT_EQ(s.eyeDistance, 3000u);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&s);
    for (int i : {25, 26, 27, 33, 34, 35}) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(vxDLLGetDefault(nullptr), 1);
}

TEST(MarblesPresetTest, PresetsDifferOnlyInTheirSevenFields) {
    struct Row {
        uint8_t viewerToSurface;
        int32_t motion;
        uint8_t distanceOutIn;
        int32_t x, y, z;
        uint32_t timeMove;
        int32_t stringId;
    };
    // Rows stand in preset order, but the string numbers do not rise with it: index 0 has 105 and
    // index 1 has 104.
    const Row rows[kMarblesPresetCount] = {
        {0, 1, 1, 0, 0, 180, 0x3ECCCCCD, 105},     {0, 0, 1, 180, 0, -180, 0x3ECCCCCD, 104},
        {0, 1, 0, 0, 0, 0, 0x3ECCCCCD, 106},       {0, 2, 0, 0, 0, 0, 0x3E800000, 107},
        {1, 1, 1, -180, 180, 180, 0x3ECCCCCD, 108},
    };
    // With 0x77 in both records, padding that the loader skips still compares equal in memcmp, and
    // padding that it cleared would show.
    MarblesSettings tub = FilledRecord<MarblesSettings>(0x77);
    LoadMarblesPreset(&tub, 0);
    for (int32_t index = 0; index < kMarblesPresetCount; ++index) {
        MarblesSettings s = FilledRecord<MarblesSettings>(0x77);
        LoadMarblesPreset(&s, index);
        const Row& r = rows[index];
        EXPECT_EQ(s.viewerToSurface, r.viewerToSurface) << index;
        EXPECT_EQ(s.motion, r.motion) << index;
        EXPECT_EQ(s.distanceOutIn, r.distanceOutIn) << index;
        EXPECT_EQ(s.relRotateX, r.x) << index;
        EXPECT_EQ(s.relRotateY, r.y) << index;
        EXPECT_EQ(s.relRotateZ, r.z) << index;
        EXPECT_EQ(FloatBits(s.timeMove), r.timeMove) << index;
        EXPECT_EQ(MarblesPresetStringId(index), r.stringId) << index;
        // Everything else equals "Tub Sample", padding included (kept from the host's bytes).
        s.viewerToSurface = tub.viewerToSurface;
        s.motion = tub.motion;
        s.distanceOutIn = tub.distanceOutIn;
        s.relRotateX = tub.relRotateX;
        s.relRotateY = tub.relRotateY;
        s.relRotateZ = tub.relRotateZ;
        s.timeMove = tub.timeMove;
        EXPECT_EQ(std::memcmp(&s, &tub, sizeof s), 0) << index;
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&tub);
    for (int i : {25, 26, 27, 33, 34, 35}) EXPECT_EQ(bytes[i], 0x77) << i;
}

TEST(MarblesPresetTest, IndicesOutsideTheTableLoadTubSample) {
    MarblesSettings tub = FilledRecord<MarblesSettings>(0);
    LoadMarblesPreset(&tub, 0);
    // The table holds indices 0 to 4, so 5 is the first one past its end.
    for (int32_t index : {-1, 5, 7, INT32_MAX}) {
        MarblesSettings s = FilledRecord<MarblesSettings>(0);
        LoadMarblesPreset(&s, index);
        EXPECT_EQ(std::memcmp(&s, &tub, sizeof s), 0) << index;
        EXPECT_EQ(MarblesPresetStringId(index), 105);
    }
}

TEST(MarblesEffectInfoTest, TextsAndSettingsSpan) {
    EffectInfo info;
    // The 0xAA fill holds no zero byte, so the string comparisons depend on the call writing the
    // terminators too.
    std::memset(&info, 0xAA, sizeof info);
    EXPECT_EQ(vxDLLGetEffInfo(&info), 1);
    EXPECT_STREQ(info.makerName, "Morvak");
    EXPECT_STREQ(info.effectKey, "Marbles-Morvak");
    EXPECT_STREQ(info.effectName, "Marbles");
    EXPECT_EQ(info.settingsSpan, 148u);
    EXPECT_EQ(info.word264, 40u);
    EXPECT_EQ(info.words196[4], 768u);
    char name[32];
    LoadPluginString(MarblesPresetStringId(3), name, sizeof name);
    EXPECT_STREQ(name, "Random Sample");
}
