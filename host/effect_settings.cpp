/*
 * Matches a loaded plug-in to one of the project's effect descriptors and serves fields and
 * presets from it. IdentifyEffect supplies the descriptor pointer the other functions take; it is
 * null for a plug-in without a matching key, and they then give empty results or do nothing,
 * except FindPreset, which fails.
 */
#include "effect_settings.h"

#include "core/effect_registry.h"
#include "core/settings_text.h"
#include "host_error.h"

EffectIdentity IdentifyEffect(const EffectInfo& info, const std::string& pluginPath) {
    const uint32_t span = info.settingsSpan - info.word264;
    // The subtraction is unsigned, so a span below word264 wraps; the first test catches it, the
    // second caps the record at 1 MiB.
    if (info.settingsSpan < info.word264 || span > (1u << 20)) {
        Fail("plug-in " + pluginPath + " reports no usable settings record size (" +
             std::to_string(info.settingsSpan) + " - " + std::to_string(info.word264) + ")");
    }
    const EffectDescriptor* effect = FindEffectByPluginKey(info.effectKey);
    const uint32_t expected = effect != nullptr ? effect->settingsSize : span;
    if (span != expected) {
        Fail("plug-in " + pluginPath + " calls itself " + info.effectKey + " but reports a " +
             std::to_string(span) + "-byte settings record instead of " +
             std::to_string(expected));
    }
    return EffectIdentity{effect, span, info.effectName};
}

FieldTable SettingsFields(const EffectDescriptor* effect) {
    return effect != nullptr ? effect->fields() : FieldTable{nullptr, 0};
}

int32_t PresetCount(const EffectDescriptor* effect) {
    return effect != nullptr ? effect->presetCount : 0;
}

std::string PresetName(const EffectDescriptor* effect, int32_t index) {
    const char* name = effect != nullptr ? effect->presetName(index) : nullptr;
    return name != nullptr ? name : "";
}

int32_t FindPreset(const EffectDescriptor* effect, const std::string& text) {
    const int32_t count = PresetCount(effect);
    // A null effect counts 0 presets and stops here, so *effect below is valid.
    if (count == 0) FailUsage("--preset: this plug-in has no presets the host knows");
    for (int32_t index = 0; index < count; ++index) {
        // Numbers are compared as text and before names: "1" can be an index, "01" is looked up as
        // a name.
        if (text == std::to_string(index)) return index;
    }
    const int32_t named = FindPresetByName(*effect, text);
    if (named >= 0) return named;
    std::string known;
    for (int32_t index = 0; index < count; ++index) {
        known += (index == 0 ? "" : ", ") + std::to_string(index) + " \"" +
                 PresetName(effect, index) + "\"";
    }
    FailUsage("--preset: unknown preset '" + text + "' (presets: " + known + ")");
}

void LoadPreset(const EffectDescriptor* effect, std::vector<uint8_t>& record, int32_t index) {
    // Without the size test the loader could write past a record that is too short.
    if (effect == nullptr || record.size() < effect->settingsSize) return;
    effect->loadPreset(record.data(), index);
}
