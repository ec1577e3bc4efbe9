/*
 * Holds the settings and resource side of the plugin to exact values: default record, preset
 * table, effect info block, string loading and the dialog call. Records are first filled with a
 * marker byte, so a field that a call leaves unwritten keeps the marker and shows up in the
 * comparison. Floats are compared by bit pattern, which leaves no room for rounding tolerance. The
 * calls that are given a null pointer must ignore it, and the exported ones still return 1.
 */
#include "cuboids_settings.h"
#include "cuboids_strings.h"
#include "core/plugin.h"

#include <gtest/gtest.h>

#include "common/record_bytes.h"

#include <cstring>

TEST(CuboidsPresetTest, DefaultIsTheExactWaveRecord) {
    CuboidsSettings s = FilledRecord<CuboidsSettings>(0xFF);
    EXPECT_EQ(vxDLLGetDefault(&s), 1);
    EXPECT_EQ(FloatBits(s.impact), 0x3F000000u);
    EXPECT_EQ(s.gloss, 1);
    EXPECT_EQ(s.columns, 12);
    EXPECT_EQ(s.rows, 12);
    // The patterns are the nearest floats to the decimal values: 0x3E99999A is 0.3f and 0x3E4CCCCD
    // below is 0.2f.
    EXPECT_EQ(FloatBits(s.duration), 0x3E99999Au);
    EXPECT_EQ(FloatBits(s.zMove), 0x3E4CCCCDu);
    EXPECT_EQ(s.direction, 6);
    EXPECT_EQ(s.fixedRotation, 0);
    EXPECT_EQ(s.rotationPattern, 0);
    EXPECT_EQ(s.outline, 0);
    EXPECT_EQ(vxDLLGetDefault(nullptr), 1);
}

TEST(CuboidsPresetTest, EveryPresetRowWithItsBitPatterns) {
    struct Row {
        int32_t columns, rows, direction, fixedRotation, rotationPattern;
        uint32_t duration, zMove;
    };
    // Listed in preset order, since the loop uses one index for both the table and the loader. Row
    // 3 holds the same values that the default test expects.
    const Row rows[kCuboidsPresetCount] = {
        {1, 1, 1, 1, 2, 0x3F800000, 0},           {1, 21, 3, 1, 5, 0x3F333333, 0},
        {21, 1, 1, 1, 2, 0x3F333333, 0},          {12, 12, 6, 0, 0, 0x3E99999A, 0x3E4CCCCD},
        {21, 21, 3, 0, 0, 0x3F333333, 0x3F800000}, {1, 21, 3, 1, 0, 0x3F19999A, 0},
        {21, 1, 5, 1, 2, 0x3F333333, 0},
    };
    for (int32_t index = 0; index < kCuboidsPresetCount; ++index) {
        CuboidsSettings s = FilledRecord<CuboidsSettings>(0xAB);
        s.outline = 1;
        LoadCuboidsPreset(&s, index);
        const Row& r = rows[index];
        EXPECT_EQ(s.columns, r.columns) << index;
        EXPECT_EQ(s.rows, r.rows) << index;
        EXPECT_EQ(s.direction, r.direction) << index;
        EXPECT_EQ(s.fixedRotation, r.fixedRotation) << index;
        EXPECT_EQ(s.rotationPattern, r.rotationPattern) << index;
        EXPECT_EQ(FloatBits(s.duration), r.duration) << index;
        EXPECT_EQ(FloatBits(s.zMove), r.zMove) << index;
        EXPECT_EQ(FloatBits(s.impact), 0x3F000000u) << index;
        EXPECT_EQ(s.gloss, 1) << index;
        EXPECT_EQ(s.outline, 0) << index;
    }
}

TEST(CuboidsPresetTest, IndicesOutsideTheTableLoadPresetZero) {
    CuboidsSettings first = FilledRecord<CuboidsSettings>(0);
    LoadCuboidsPreset(&first, 0);
    // 7 is the first index after the seven rows above; the negative values catch a check of the
    // upper bound alone.
    for (int32_t index : {7, 100, -1, INT32_MIN}) {
        CuboidsSettings s = FilledRecord<CuboidsSettings>(0x5A);
        LoadCuboidsPreset(&s, index);
        // The two records started from different fill bytes (0 and 0x5A), so they can match only
        // if the loader sets the whole record, not just some fields.
        EXPECT_EQ(std::memcmp(&s, &first, sizeof s), 0) << index;
    }
    LoadCuboidsPreset(nullptr, 3);  // ignored
}

TEST(CuboidsEffectInfoTest, WritesTextsAndWordsAndLeavesTheRest) {
    EffectInfo info;
    std::memset(&info, 0xAA, sizeof info);
    EXPECT_EQ(vxDLLGetEffInfo(&info), 1);
    EXPECT_STREQ(info.makerName, "Morvak");
    EXPECT_STREQ(info.effectKey, "Cuboids-Morvak");
    EXPECT_STREQ(info.effectName, "Cuboids");
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&info);
    // Byte offsets into the record, both ends included. These bytes must still hold the 0xAA fill
    // after the call.
    const struct {
        int from, to;
    } untouched[] = {{25, 44}, {194, 195}, {224, 247}, {252, 255}};
    for (const auto& range : untouched) {
        for (int i = range.from; i <= range.to; ++i) EXPECT_EQ(bytes[i], 0xAA) << i;
    }
    // Pairs of byte offset and expected 32-bit value, so the test fixes the record's layout as
    // well as its contents.
    const uint32_t words[][2] = {{196, 0}, {200, 0}, {204, 0}, {208, 0}, {212, 768}, {216, 0},
                                 {220, 0}, {248, 0}, {256, 0}, {260, 80}, {264, 40}};
    for (const auto& w : words) {
        uint32_t value;
        std::memcpy(&value, bytes + w[0], 4);
        EXPECT_EQ(value, w[1]) << w[0];
    }
    EXPECT_EQ(vxDLLGetEffInfo(nullptr), 1);
}

TEST(CuboidsEffectInfoTest, StringsAreCutToTheFieldWidth) {
    char small[5];
    // Five bytes leave room for four characters and the terminator; the result counts the
    // characters without the terminator.
    EXPECT_EQ(LoadPluginString(101, small, sizeof small), 4);
    EXPECT_STREQ(small, "Cubo");
    char name[32];
    EXPECT_EQ(LoadPluginString(CUBOIDS_FIRST_PRESET_STRING + 3, name, sizeof name), 4);
    EXPECT_STREQ(name, "wave");
    // An unknown id gives 0 and also empties the buffer, which still held "wave" from the call
    // before.
    EXPECT_EQ(LoadPluginString(999, name, sizeof name), 0);
    EXPECT_STREQ(name, "");
}

TEST(CuboidsDialogActionTest, WithoutADialogSystemTheRecordStaysAsItIs) {
    CuboidsSettings s = FilledRecord<CuboidsSettings>(0x33);
    DialogRequest request{};
    request.settings = &s;
    // Action 0 is passed a DialogRequest here, whereas rendering passes action 2 with an
    // EffectRequest.
    EXPECT_EQ(vxDLLApplyEffect(0, &request, 0), 1);
    const CuboidsSettings expected = FilledRecord<CuboidsSettings>(0x33);
    EXPECT_EQ(std::memcmp(&s, &expected, sizeof s), 0);
    request.settings = nullptr;
    EXPECT_EQ(vxDLLApplyEffect(0, &request, 0), 1);
}
