// One field of an effect's settings record as every front end sees it: where it lies in the
// record, how it is stored, how the options dialog offers it (caption, control, positions) and
// the names of its values. Each effect keeps one table of these next to its settings; the
// command-line host, the frei0r parameters and the Kdenlive descriptions all read it.
#pragma once

#include <cstdint>
#include <string>

#include "position_range.h"

enum class FieldType { Float32, Int32, UInt8, UInt32, Colour };

// How the options dialog offers the field.
enum class FieldControl {
    Slider,  // a slider over positions
    Choice,  // one button per value; the values are the positions, named by valueNames
    Switch,  // a pair of radio buttons: 0 or 1
    Number,  // an edit box of signed whole numbers without a range of its own; positions is the
             // range other front ends offer for it
    None,    // not offered: only the presets set it
};

// How a position becomes the stored value.
enum class FieldScale {
    Whole,    // the position itself
    Percent,  // position x 0.01 as the dialog stores it (PercentToFraction)
};

struct SettingsField {
    const char* name;      // the record's field name; "lightPos1.x" for one part of a vector
    const char* label;     // the dialog's caption for the control
    uint32_t offset;       // byte offset in the record
    FieldType type;
    FieldControl control;
    PositionRange positions;
    FieldScale scale;
    bool showsValue;       // the dialog's number box shows the stored value, not the position
    const char* valueNames;         // Choice: space-separated names of the values; else null
    const char* const* valueLabels; // Choice: the dialog's caption of each value; else null
    const char* note;      // what the value means and its unit, for tooltips; null: the label says it
};

struct FieldTable {
    const SettingsField* fields;
    int32_t count;
};

// The field of that name, or null.
const SettingsField* FindField(FieldTable table, const std::string& name);

// Whether the dialog limits the field to its positions (sliders, choices and switches).
bool FieldHasRange(const SettingsField& field);

// The stored value of a position: the position, or position x 0.01.
double PositionValue(const SettingsField& field, int32_t position);

// The field's value in record as a position (fractions x 100 rounded, as the dialog places
// its slider; floats of whole-number boxes truncated, as the dialog writes them).
int32_t ReadPosition(const SettingsField& field, const uint8_t* record);

// Stores a position into record with the field's type and scale, as the dialog does.
void WritePosition(const SettingsField& field, int32_t position, uint8_t* record);

// Number of named values (Choice fields), 0 otherwise.
int32_t ValueNameCount(const SettingsField& field);

// The name of value (positions.minimum + i has name i), or "" for a value without one.
std::string ValueName(const SettingsField& field, int64_t value);

// The value whose name is text, without regard to case; false when no name matches.
bool ValueFromName(const SettingsField& field, const std::string& text, int32_t* value);
