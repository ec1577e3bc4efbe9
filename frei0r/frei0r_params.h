// The frei0r parameters of an effect, made from its settings table: "progress", "preset",
// "reverse", "framesPer1000s", "in", "out", then every field the options dialog offers, in the
// table's order.
//
// The progress is either "progress" itself (0..1, as hosts animate it) or MLT's own position of
// the frame in the transition: MLT hands the plug-in the frame's time from the transition's
// start (position / fps) and sets "in" and "out" from the transition's in and out points on
// every frame; "framesPer1000s" given as the time "00:16:40.000" becomes 1000 x fps in frames.
// Then progress = round(time x framesPer1000s / 1000) / (out - in), which follows every trim,
// move and change of the transition's length and is never written back in absolute times (an
// animated progress "0=0;-1=1" is, by MLT, once a frame has been drawn with it).
//
// A field's value is either a share of its range or the dialog's own number:
// - 0..1 is a share, mapped linearly onto the positions min(0, lowest) .. highest (the hosts
//   that animate and clamp in 0..1, GStreamer, and Kdenlive through its factor, pass these);
// - a number outside 0..1 is the number the options dialog shows (columns=24 is 24 columns,
//   impact=50 is 0.5, relRotateX=-90 is -90 degrees), clamped to the dialog's range.
// The frame is a pure function of the current values: a field whose position differs from its
// starting one (the default preset's) overrides the chosen preset; a field at its starting
// position leaves the preset's own value, exact bits included. "custom" (the settings below)
// starts from the default preset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/settings_text.h"
#include "frei0r_effect.h"


// The value of "framesPer1000s" for MLT: 1000 seconds, which MLT turns into frames.
extern const char* const kClockRate;

enum class ParamKind { Progress, Preset, Reverse, Rate, In, Out, Field };

enum class ParamType { Bool, Double, String };  // the frei0r types F0R_PARAM_*

struct ParamDescription {
    const char* name;
    ParamType type;
    ParamKind kind;
    const SettingsField* field;  // for ParamKind::Field
    const char* explanation;     // the hosts' tooltip: meaning and unit
};

int32_t ParamCount(const Frei0rEffect& effect);

// The parameter at index; false for an index outside 0..ParamCount - 1.
bool DescribeParam(const Frei0rEffect& effect, int32_t index, ParamDescription* param);

// The parameters' current values: what one instance keeps between frames.
struct ParamState {
    double progress;             // 0..1
    bool reverse;                // runs the transition from its end to its start
    double rate, in, out;        // frames per 1000 s, the transition's in and out points
    int32_t preset;              // a preset index, or -1 for the settings below
    std::vector<uint8_t> custom; // the positions the field parameters set, as a record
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

// The settings record the state asks for: the chosen preset (the default one for the settings
// below) with every field that has left its starting position written over it.
std::vector<uint8_t> SettingsRecord(const Frei0rEffect& effect, const ParamState& state);

// The progress the frame at time (seconds from the transition's start) is drawn at: progress
// or MLT's position, or 1 minus that when reversed.
float RenderProgress(const ParamState& state, double time);

// The 0..1 value of a field position and the position of a value (a share in 0..1 or a dialog
// number outside it; rounded, clamped to the field's positions; not-a-number counts as 0).
double PositionToParam(const SettingsField& field, int32_t position);
int32_t ParamToPosition(const SettingsField& field, double value);

// The span of positions that 0..1 maps onto: min(0, lowest position) .. highest position.
int32_t SpanLow(const SettingsField& field);
int32_t SpanHigh(const SettingsField& field);
