// Builds the settings record a run hands to the plug-in, the way a user would set it up in the
// editor: the plug-in's defaults (or a record saved earlier), then a preset, then single fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "effect_settings.h"
#include "plugin_library.h"

struct SettingsOptions {
    std::string file;                // --settings: raw record bytes as the editor stores them
    std::string preset;              // --preset: index or name
    std::vector<std::string> sets;   // --set FIELD=VALUE, in order
    std::string save;                // --save-settings: where to store the final record
};

// The record: from the file, or filled by vxDLLGetDefault; then the preset and the fields.
// Values outside the dialog's range are kept with a warning.
std::vector<uint8_t> BuildSettings(const PluginLibrary& plugin, const EffectIdentity& effect,
                                   const SettingsOptions& options);

// Writes the record to options.save when one was asked for.
void SaveSettingsIfAsked(const std::vector<uint8_t>& record, const SettingsOptions& options);
