// What the host knows about a loaded plug-in's settings record: which of the project's effects
// it is (from the key vxDLLGetEffInfo reports), the record's size, and its presets, taken from
// the effects' own descriptors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/effect_descriptor.h"
#include "core/host_records.h"

struct EffectIdentity {
    const EffectDescriptor* effect;  // the project's effect, or null for another plug-in
    uint32_t settingsSize;           // bytes of the settings record the plug-in expects
    std::string name;                // the effect's display name
};

// Identifies the effect from its info record. A key of one of the project's effects with a
// record size that differs from the effect's fails; any other plug-in has no effect and the
// size it reports.
EffectIdentity IdentifyEffect(const EffectInfo& info, const std::string& pluginPath);

// The table of the effect's record; empty for plug-ins the host does not know.
FieldTable SettingsFields(const EffectDescriptor* effect);

int32_t PresetCount(const EffectDescriptor* effect);

// The preset's name from the effect's string list.
std::string PresetName(const EffectDescriptor* effect, int32_t index);

// Index of the preset given by its number or its name (without regard to case); fails naming
// the preset and listing the known ones.
int32_t FindPreset(const EffectDescriptor* effect, const std::string& text);

// Loads the preset into the record bytes with the effect's own preset loader.
void LoadPreset(const EffectDescriptor* effect, std::vector<uint8_t>& record, int32_t index);
