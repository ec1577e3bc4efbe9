// A settings field's value as text and back, and presets by name: what the command-line host,
// the frei0r parameters and the OpenFX parameters show and accept.
#pragma once

#include <cstdint>
#include <string>

#include "effect_descriptor.h"
#include "settings_field.h"

// The field's value in record as text that parses back to the same bits, with its value name
// where it has one: "0.7", "6 (DOUT)", "0x00FFFFFF".
std::string FormatField(const SettingsField& field, const uint8_t* record);

// The dialog's range as text ("1..200"), or "" for an unranged field.
std::string FormatRange(const SettingsField& field);

enum class FieldParse { Ok, OutOfRange, Invalid };

// Parses text as a value of the field (a number of the field's type or one of its value
// names) and stores it in record. OutOfRange values are stored too; Invalid ones are not.
FieldParse SetField(const SettingsField& field, const std::string& text, uint8_t* record);

// The name a front end offers beside the presets for the settings of its own controls.
extern const char* const kCustomPreset;

// The hint of a front end's preset parameter: a preset by name or kCustomPreset, and how the
// preset and the other controls combine. Overridden: any control moved from its starting value
// overrides the preset (frei0r). SettingsBelow: custom takes the controls below, a preset
// shows its values there (OpenFX).
extern const char* const kPresetHintOverridden;
extern const char* const kPresetHintSettingsBelow;

// The index of the preset named text, without regard to case; -1 when no preset has that name.
int32_t FindPresetByName(const EffectDescriptor& effect, const std::string& text);
