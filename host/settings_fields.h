// The fields of the effects' settings records by name, for setting and showing them: byte
// offset (from the records themselves), stored type and the range the options dialog allows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "effect_settings.h"

enum class FieldType { Float32, Int32, UInt8, UInt32, Colour };

struct SettingsField {
    const char* name;
    uint32_t offset;
    FieldType type;
    bool ranged;  // false where the dialog offers no control or an unbounded edit box
    double low, high;
    const char* valueNames;  // space-separated names of the values low, low + 1, ...; or null
};

struct FieldTable {
    const SettingsField* fields;
    int32_t count;
};

// The table of the effect's record; empty for plug-ins the host does not know.
FieldTable SettingsFields(EffectKind kind);

// The field of that name, or null.
const SettingsField* FindField(FieldTable table, const std::string& name);

// The field's value in record as text that parses back to the same bits, with its value name
// where it has one: "0.7", "6 (DOUT)", "0x00FFFFFF".
std::string FormatField(const SettingsField& field, const uint8_t* record);

// The dialog's range as text ("1..200"), or "" for an unranged field.
std::string FormatRange(const SettingsField& field);

enum class FieldParse { Ok, OutOfRange, Invalid };

// Parses text as a value of the field (a number of the field's type or one of its value
// names) and stores it in record. OutOfRange values are stored too; Invalid ones are not.
FieldParse SetField(const SettingsField& field, const std::string& text, uint8_t* record);
