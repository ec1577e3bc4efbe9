// What the host knows about a loaded plug-in's settings record: which of the project's effects
// it is (from the key vxDLLGetEffInfo reports), the record's size, and its presets, taken from
// the effects' own settings code and string lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/host_records.h"

enum class EffectKind { Cuboids, Marbles, Other };

struct EffectIdentity {
    EffectKind kind;
    uint32_t settingsSize;  // bytes of the settings record the plug-in expects
    std::string name;       // the effect's display name
};

// Identifies the effect from its info record. A Cuboids or Marbles key with a record size that
// differs from the project's record fails; any other plug-in is Other with the size it reports.
EffectIdentity IdentifyEffect(const EffectInfo& info, const std::string& pluginPath);

int32_t PresetCount(EffectKind kind);

// The preset's name from the effect's string list.
std::string PresetName(EffectKind kind, int32_t index);

// Index of the preset given by its number or its name (without regard to case); fails naming
// the preset and listing the known ones.
int32_t FindPreset(EffectKind kind, const std::string& text);

// Loads the preset into the record bytes with the effect's own preset loader.
void LoadPreset(EffectKind kind, std::vector<uint8_t>& record, int32_t index);
