// The frei0r parameters of an effect, made from its settings table: "progress", "preset", then
// every field the options dialog offers, in the table's order. Every double lives in 0..1 (the
// hosts animate and clamp in that range): a field's positions are mapped onto it linearly
// from min(0, lowest position) to the highest, so that a host showing value x factor shows
// the dialog's numbers wherever the dialog's range starts at 0 or above.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frei0r_effect.h"

// The preset value that means "use the settings below".
extern const char* const kCustomPreset;

enum class ParamKind { Progress, Preset, Field };

enum class ParamType { Bool, Double, String };  // the frei0r types F0R_PARAM_*

struct ParamDescription {
    const char* name;
    ParamType type;
    ParamKind kind;
    const SettingsField* field;  // for ParamKind::Field
};

int32_t ParamCount(const Frei0rEffect& effect);

// The parameter at index; false for an index outside 0..ParamCount - 1.
bool DescribeParam(const Frei0rEffect& effect, int32_t index, ParamDescription* param);

// The parameters' current values: what one instance keeps between frames.
struct ParamState {
    double progress;             // 0..1
    int32_t preset;              // a preset index, or -1 for the settings below
    std::vector<uint8_t> custom; // the record the field parameters edit
    std::string reply;           // the text of the last string parameter read
};

// The state of a new instance: progress 0, the settings below, which start as the default
// preset.
ParamState DefaultParamState(const Frei0rEffect& effect);

// Sets parameter index from the host's value: a double* for Bool and Double parameters, a
// char** for String ones. Bad values never fail; see the mapping in frei0r_params.cpp.
void SetParam(const Frei0rEffect& effect, ParamState& state, int32_t index, const void* value);

// Writes parameter index's value into value (double* or const char**). A string stays valid
// until the next call on the same state.
void GetParam(const Frei0rEffect& effect, ParamState& state, int32_t index, void* value);

// The settings record the state asks for: the preset's, or the settings below.
std::vector<uint8_t> SettingsRecord(const Frei0rEffect& effect, const ParamState& state);

// The 0..1 value of a field position and the position of a 0..1 value (rounded, clamped to the
// field's positions; not-a-number counts as 0).
double PositionToParam(const SettingsField& field, int32_t position);
int32_t ParamToPosition(const SettingsField& field, double value);

// The span of positions that 0..1 maps onto: min(0, lowest position) .. highest position.
int32_t SpanLow(const SettingsField& field);
int32_t SpanHigh(const SettingsField& field);
