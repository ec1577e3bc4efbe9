// The fields of the effects' settings records by name, for setting and showing them. The
// tables are the effects' own (cuboids_fields, marbles_fields).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/settings_field.h"
#include "effect_settings.h"

// The table of the effect's record; empty for plug-ins the host does not know.
FieldTable SettingsFields(EffectKind kind);

// The field's value in record as text that parses back to the same bits, with its value name
// where it has one: "0.7", "6 (DOUT)", "0x00FFFFFF".
std::string FormatField(const SettingsField& field, const uint8_t* record);

// The dialog's range as text ("1..200"), or "" for an unranged field.
std::string FormatRange(const SettingsField& field);

enum class FieldParse { Ok, OutOfRange, Invalid };

// Parses text as a value of the field (a number of the field's type or one of its value
// names) and stores it in record. OutOfRange values are stored too; Invalid ones are not.
FieldParse SetField(const SettingsField& field, const std::string& text, uint8_t* record);
