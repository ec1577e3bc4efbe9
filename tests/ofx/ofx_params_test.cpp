// The parameter mapping: a host's values, bad ones included, become positions inside the
// fields' ranges, and the names a host sees are plain identifiers.
#include "ofx_params.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <set>

#include "core/effect_registry.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Looks a parameter up by its host name. A missing name records a failure and returns the first
// parameter, so that the caller still has a valid reference; the list must therefore not be empty.
const EffectParam& ParamOf(const std::vector<EffectParam>& params, const std::string& name) {
    for (const EffectParam& param : params) {
        if (param.name == name) return param;
    }
    ADD_FAILURE() << "no parameter " << name;
    return params.front();
}

TEST(OfxParams, NamesAreUniqueIdentifiers) {
    for (const EffectDescriptor* effect : RegisteredEffects()) {
        // The set starts with the two parameters that do not come from the field table, so a field
        // with either name fails as a duplicate.
        std::set<std::string> names = {kTransitionParam, kPresetParam};
        for (const EffectParam& param : EffectParams(*effect)) {
            EXPECT_TRUE(names.insert(param.name).second) << param.name;
            for (char c : param.name) {
                // The cast is needed because isalnum is undefined for negative values, which a
                // plain char can hold.
                EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_') << param.name;
            }
        }
    }
}

TEST(OfxParams, HostValuesBecomePositionsInsideTheRanges) {
    const std::vector<EffectParam> marbles = EffectParams(*FindEffect("marbles"));
    struct Case {
        const char* param;
        ParamValue value;
        int32_t position;
    };
    // Numbers clamp to the range and round, and not-a-number gives the lower end, so relRotateX
    // becomes -360 and not 0. Choices clamp to the first or last entry. A switch is on for any
    // number but 0, so -4 gives 1, while not-a-number is off. Colours round each channel and pack
    // red lowest: 1, 0.5, 0 become 255, 128, 0, which is 0x0080FF.
    const Case cases[] = {
        {"relRotateX", {{-360}}, -360}, {"relRotateX", {{-361}}, -360}, {"relRotateX", {{1e12}}, 360},
        {"relRotateX", {{kNaN}}, -360},  {"size", {{0}}, 1},             {"size", {{57.4}}, 57},
        {"motion", {{2}}, 2},            {"motion", {{7}}, 2},           {"motion", {{-1}}, 0},
        {"motion", {{kNaN}}, 0},         {"viewerToSurface", {{1}}, 1},  {"viewerToSurface", {{-4}}, 1},
        {"viewerToSurface", {{0}}, 0},   {"viewerToSurface", {{kNaN}}, 0},
        {"lightColour", {{1, 0.5, 0}}, 0x0080FF},
        {"lightColour", {{kNaN, -kInf, kInf}}, 0xFF0000},
        {"lightColour", {{0.3 / 255, 254.6 / 255, 2}}, 0xFFFF00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PositionFromParam(ParamOf(marbles, c.param), c.value), c.position)
            << c.param << " " << c.value.value[0];
    }
}

TEST(OfxParams, ProgressAndPresetChoicesStayInRange) {
    struct ProgressCase { double value; float progress; };
    // Not-a-number must come out as 0, which a plain minimum and maximum would not guarantee.
    for (const ProgressCase& c : {ProgressCase{kNaN, 0}, {-kInf, 0}, {-0.5, 0}, {0.25, 0.25f},
                                  {1, 1}, {1.5, 1}, {kInf, 1}}) {
        EXPECT_EQ(ProgressFromParam(c.value), c.progress) << c.value;
    }
    const EffectDescriptor& cuboids = *FindEffect("cuboids");
    EXPECT_EQ(PresetFromChoice(cuboids, 0), 0);
    // The last preset and the index after it mark the border between presets and custom.
    EXPECT_EQ(PresetFromChoice(cuboids, cuboids.presetCount - 1), cuboids.presetCount - 1);
    EXPECT_EQ(PresetFromChoice(cuboids, cuboids.presetCount), -1);  // custom
    EXPECT_EQ(PresetFromChoice(cuboids, cuboids.presetCount + 9), -1);
    // A negative index is treated as custom too, not clamped to the first preset.
    EXPECT_EQ(PresetFromChoice(cuboids, -2), -1);
}

// A preset's values shown in the parameters read back as that preset's positions.
TEST(OfxParams, PresetValuesRoundTrip) {
    for (const EffectDescriptor* effect : RegisteredEffects()) {
        const std::vector<EffectParam> params = EffectParams(*effect);
        for (int32_t preset = 0; preset < effect->presetCount; ++preset) {
            // Zeroed first, so a byte loadPreset does not set has a known value.
            std::vector<uint8_t> record(effect->settingsSize, 0);
            effect->loadPreset(record.data(), preset);
            for (const EffectParam& param : params) {
                const int32_t position = ReadPosition(*param.field, record.data());
                // Goes from record to host value and back. Colours pass through doubles on the
                // way, so the rounding must return the exact byte; otherwise editing one value of
                // a chosen preset would also change others.
                EXPECT_EQ(PositionFromParam(param, ParamFromRecord(param, record.data())), position)
                    << effect->key << " preset " << preset << " " << param.name;
            }
        }
    }
}

}  // namespace
