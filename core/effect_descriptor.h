// What one effect is, for every front end that offers it (the Windows exports, vfxhost, the
// frei0r and OpenFX plug-ins, the tests): its names, its settings record with the table of its
// fields, its presets and its frame function. Each effect defines one descriptor next to its
// settings (cuboids/cuboids_effect.*, marbles/marbles_effect.*); core/effect_registry lists
// them all.
#pragma once

#include <cstdint>

#include "frame_request.h"
#include "settings_field.h"

// One entry of a plug-in's string table (the list the Windows resource script compiles).
struct PluginString {
    uint32_t id;
    const char* text;
};

// The string table entries every plug-in has; its preset names follow.
constexpr uint32_t kStringEffectKey = 101;
constexpr uint32_t kStringMakerName = 102;
constexpr uint32_t kStringDisplayName = 103;

struct EffectDescriptor {
    const char* key;          // the short name front ends use: "cuboids"
    const char* pluginName;   // the plug-in file's base name: "morvak20"
    const char* effectKey;    // the plug-in's key, string 101: "Cuboids-Morvak"
    const char* makerName;    // string 102
    const char* displayName;  // string 103: "Cuboids"
    const char* explanation;  // one line for the editors' lists
    uint32_t settingsSize;    // bytes of the settings record
    FieldTable (*fields)();   // the record's fields as the options dialog offers them
    int32_t presetCount;
    int32_t defaultPreset;    // the preset a new transition starts with (vxDLLGetDefault)
    // The name of preset index from the plug-in's string list; null outside 0..presetCount - 1.
    const char* (*presetName)(int32_t index);
    // Writes preset index into a record of settingsSize bytes (bytes the preset leaves alone
    // keep their values); an index outside the presets loads the effect's fallback preset.
    void (*loadPreset)(uint8_t* record, int32_t index);
    // Renders one decoded frame: 1 when drawn, 0 when work memory is missing.
    int32_t (*renderFrame)(const FrameSetup& frame);
    // The plug-in's string table, ending with an entry of id 0.
    const PluginString* strings;
};
