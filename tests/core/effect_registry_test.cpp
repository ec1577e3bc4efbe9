/*
 * Checks the effect registry against the build's own effect list, then checks the descriptors it
 * hands out. The build supplies that list as BUILD_EFFECT_LIST, which is split into pairs and
 * compared with the registry in order. The tests loop over RegisteredEffects(), so a newly added
 * effect is covered without a change here. The last test loads an effect's default preset into a
 * plain byte buffer, points a request at it and draws through RenderEffectRequest.
 */
#include "core/effect_registry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/effect_request.h"
#include "core/frame_call.h"

namespace {

// The build's effect list, "key:plugin,key:plugin", as the top CMakeLists.txt names it.
std::vector<std::pair<std::string, std::string>> BuildEffectList() {
    std::vector<std::pair<std::string, std::string>> list;
    std::istringstream entries(BUILD_EFFECT_LIST);
    // getline yields nothing after a final comma, so a trailing comma adds no empty entry.
    for (std::string entry; std::getline(entries, entry, ',');) {
        const size_t colon = entry.find(':');
        // Without a colon, find returns npos and npos + 1 wraps to 0, so the whole entry becomes
        // both the key and the plug-in name.
        list.emplace_back(entry.substr(0, colon), entry.substr(colon + 1));
    }
    return list;
}

TEST(EffectRegistry, ListsTheBuildsEffectsInOrderWithTheirPluginNames) {
    const auto expected = BuildEffectList();
    const EffectList effects = RegisteredEffects();
    // A mismatch has to end the test here, because the loop indexes expected by the registry's
    // count.
    ASSERT_EQ(static_cast<size_t>(effects.count), expected.size());
    for (int32_t i = 0; i < effects.count; ++i) {
        EXPECT_EQ(effects.effects[i]->key, expected[i].first);
        EXPECT_EQ(effects.effects[i]->pluginName, expected[i].second);
    }
}

TEST(EffectRegistry, FindsAnEffectByAnyOfItsNamesInAnyCase) {
    for (const EffectDescriptor* effect : RegisteredEffects()) {
        std::string upper = effect->key;
        // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
        // first.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& name : {std::string(effect->key), upper,
                                        std::string(effect->displayName),
                                        std::string(effect->pluginName),
                                        std::string(effect->effectKey)}) {
            // This compares addresses: the lookup must return the very descriptor that the list
            // holds, not an equal copy.
            EXPECT_EQ(FindEffect(name), effect) << name;
        }
        EXPECT_EQ(FindEffectByPluginKey(effect->effectKey), effect);
        std::string shouted = effect->effectKey;
        for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Holds only while the effect key contains a lower-case letter; otherwise shouted would
        // equal the key and be found.
        EXPECT_EQ(FindEffectByPluginKey(shouted.c_str()), nullptr) << "plug-in keys match exactly";
    }
    EXPECT_EQ(FindEffect("fade"), nullptr);
    EXPECT_EQ(FindEffect(""), nullptr);
    EXPECT_EQ(FindEffectByPluginKey(nullptr), nullptr);
}

TEST(EffectRegistry, NamesAreDistinctAcrossEffects) {
    std::set<std::string> names;
    size_t count = 0;
    for (const EffectDescriptor* effect : RegisteredEffects()) {
        for (const char* name : {effect->key, effect->pluginName, effect->effectKey,
                                 effect->displayName}) {
            // The set stores text, not pointers, so equal names at different addresses collapse
            // into one entry. Two effects that share one name give 7 entries against a count of 8.
            // A name repeated within one effect fails in the same way.
            names.insert(name);
            ++count;
        }
    }
    EXPECT_EQ(names.size(), count);
}

TEST(EffectDescriptor, PresetsFieldsAndRecordAgree) {
    for (const EffectDescriptor* effect : RegisteredEffects()) {
        SCOPED_TRACE(effect->key);
        ASSERT_GT(effect->presetCount, 0);
        EXPECT_GE(effect->defaultPreset, 0);
        EXPECT_LT(effect->defaultPreset, effect->presetCount);
        for (int32_t i = 0; i < effect->presetCount; ++i) {
            ASSERT_NE(effect->presetName(i), nullptr);
            EXPECT_GT(std::strlen(effect->presetName(i)), 0u);
        }
        // The indexes just outside either end must give null, so a caller can probe an index
        // without reading past the names.
        EXPECT_EQ(effect->presetName(-1), nullptr);
        EXPECT_EQ(effect->presetName(effect->presetCount), nullptr);
        const FieldTable fields = effect->fields();
        ASSERT_GT(fields.count, 0);
        for (int32_t i = 0; i < fields.count; ++i) {
            EXPECT_LT(fields.fields[i].offset, effect->settingsSize) << fields.fields[i].name;
        }
        // Each preset writes the record inside its size only.
        for (int32_t i = 0; i < effect->presetCount; ++i) {
            // The 16 bytes past the record are a tripwire: a preset that writes a little too far
            // changes their 0xA5 filling.
            std::vector<uint8_t> record(effect->settingsSize + 16, 0xA5);
            effect->loadPreset(record.data(), i);
            for (size_t b = effect->settingsSize; b < record.size(); ++b) ASSERT_EQ(record[b], 0xA5);
        }
    }
}

// The descriptor's frame function through the shared frame call draws the default preset and
// declines what the frame call declines.
TEST(EffectDescriptor, RendersThroughTheSharedFrameCall) {
    for (const EffectDescriptor* effect : RegisteredEffects()) {
        SCOPED_TRACE(effect->key);
        const int32_t width = 33, rows = 21;
        const BITMAPINFOHEADER header = MakeFrameHeader(width, rows);
        const size_t bytes = static_cast<size_t>(FrameStride(width)) * rows;
        // The output starts with a value found in neither source, so even a plain copy of one of
        // them counts as drawn. A row of 33 pixels takes 99 bytes, padded to 100, which makes 2100
        // bytes per picture.
        std::vector<uint8_t> from(bytes, 0x20), to(bytes, 0xD0), out(bytes, 0x77);
        std::vector<uint8_t> settings(effect->settingsSize);
        effect->loadPreset(settings.data(), effect->defaultPreset);
        EffectRequest request = MakeEffectRequest(&header, out.data(), from.data(), to.data(),
                                                  settings.data(), 0.5f, {0, 0, width, rows}, 0);
        EXPECT_EQ(RenderEffectRequest(effect->renderFrame, &request, 0), 1);
        EXPECT_NE(out, std::vector<uint8_t>(bytes, 0x77)) << "the frame was drawn";
        std::vector<uint8_t> untouched(bytes, 0x77);
        // Only the output and the kind change from the request that was just drawn, so the refusal
        // can come from nothing but the kind. The new buffer proves that a declined call writes
        // nothing.
        request.outputBits = untouched.data();
        request.requestKind = kRequestKindDecline;
        EXPECT_EQ(RenderEffectRequest(effect->renderFrame, &request, 0), 0);
        EXPECT_EQ(untouched, std::vector<uint8_t>(bytes, 0x77));
    }
}

}  // namespace
