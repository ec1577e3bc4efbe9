// What the frei0r front end needs to know of one effect: its names, its settings table and
// presets. Each effect's plug-in defines one of these; the Kdenlive description generator
// reads both.
#pragma once

#include <cstdint>

#include "core/settings_field.h"

struct Frei0rEffect {
    const char* name;         // plug-in file and frei0r name: frei0r.<name> in MLT
    const char* title;        // the effect's display name
    const char* explanation;  // one line for the hosts' lists
    FieldTable fields;
    int32_t presetCount;
    int32_t defaultPreset;    // the preset a new transition starts with
    uint32_t settingsSize;    // bytes of the settings record
    const char* (*presetName)(int32_t index);
    void (*loadPreset)(uint8_t* record, int32_t index);
};

extern const Frei0rEffect kCuboidsFrei0r;
extern const Frei0rEffect kMarblesFrei0r;
