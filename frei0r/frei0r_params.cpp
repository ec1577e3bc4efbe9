// Mapping of bad values from a host (none of them fails or stops a frame):
// - progress: not-a-number gives 0; below 0 gives 0, above 1 gives 1.
// - framesPer1000s, in, out: not-a-number gives 0; a rate below 1, out not above in or a
//   negative or not-a-number time leave the progress in charge; a frame past out draws the end.
// - double fields: not-a-number gives 0 (the lowest value of the span); a dialog number
//   outside the dialog's range is clamped to it; positions below the dialog's lowest one (the
//   span starts at 0) give the lowest.
// - bool fields: 0.5 and above is on, anything else (not-a-number included) off.
// - string fields and the preset: a name is matched without regard to case; a null pointer or
//   an unknown name leaves the parameter as it was.
// - an unknown parameter index is ignored; reading one gives nothing.
#include "frei0r_params.h"

#include <cmath>
#include <string>

#include "core/numeric.h"
#include "core/settings_text.h"
#include "core/text_compare.h"

const char* const kClockRate = "00:16:40.000";

namespace {

// The parameters before the fields.
struct FixedParam {
    const char* name;
    ParamType type;
    ParamKind kind;
    const char* explanation;
};
const FixedParam kFixed[] = {
    {"progress", ParamType::Double, ParamKind::Progress,
     "Progress of the transition, 0 to 1 (animate it)"},
    {"preset", ParamType::String, ParamKind::Preset, kPresetHintOverridden},
    {"reverse", ParamType::Bool, ParamKind::Reverse,
     "Runs the transition backwards: from the second picture to the first"},
    {"framesPer1000s", ParamType::Double, ParamKind::Rate,
     "Frame rate x 1000; with in and out, the frame's time gives the progress (MLT)"},
    {"in", ParamType::Double, ParamKind::In, "First frame of the transition (MLT sets it)"},
    {"out", ParamType::Double, ParamKind::Out, "Last frame of the transition (MLT sets it)"},
};
constexpr int32_t kFixedParams = static_cast<int32_t>(sizeof kFixed / sizeof kFixed[0]);

// A number from a host as a frame number: not-a-number counts as 0.
double FrameNumber(double value) { return value == value ? value : 0; }

bool Offered(const SettingsField& field) { return field.control != FieldControl::None; }

// The table field of parameter index (counting from the first field parameter), or null.
const SettingsField* FieldParam(const Frei0rEffect& effect, int32_t fieldIndex) {
    for (int32_t i = 0; i < effect.fields().count; ++i) {
        const SettingsField& field = effect.fields().fields[i];
        if (!Offered(field)) continue;
        if (fieldIndex-- == 0) return &field;
    }
    return nullptr;
}

ParamType FieldParamType(const SettingsField& field) {
    switch (field.control) {
        case FieldControl::Choice: return ParamType::String;
        case FieldControl::Switch: return ParamType::Bool;
        default: return ParamType::Double;
    }
}

double Clamp01(double value) {
    if (!(value >= 0)) return 0;  // not-a-number too
    return value > 1 ? 1 : value;
}

// The preset index of name, -1 for the settings below, false for an unknown name.
bool PresetFromName(const Frei0rEffect& effect, const char* name, int32_t* preset) {
    if (SameTextIgnoringCase(name, kCustomPreset)) {
        *preset = -1;
        return true;
    }
    const int32_t index = FindPresetByName(effect, name);
    if (index < 0) return false;
    *preset = index;
    return true;
}

}  // namespace

int32_t SpanLow(const SettingsField& field) {
    return field.positions.minimum < 0 ? field.positions.minimum : 0;
}

int32_t SpanHigh(const SettingsField& field) { return field.positions.maximum; }

double PositionToParam(const SettingsField& field, int32_t position) {
    const double low = SpanLow(field), high = SpanHigh(field);
    return Clamp01((static_cast<double>(position) - low) / (high - low));
}

int32_t ParamToPosition(const SettingsField& field, double value) {
    const double low = SpanLow(field), high = SpanHigh(field);
    const bool share = !(value < 0 || value > 1);  // not-a-number too
    const double unit = field.showsValue ? PositionValue(field, 1) : 1.0;
    const int32_t position = share ? RoundToInt32(low + Clamp01(value) * (high - low))
                                   : RoundToInt32(value / unit);
    if (position < field.positions.minimum) return field.positions.minimum;
    if (position > field.positions.maximum) return field.positions.maximum;
    return position;
}

int32_t ParamCount(const Frei0rEffect& effect) {
    int32_t count = kFixedParams;
    for (int32_t i = 0; i < effect.fields().count; ++i) count += Offered(effect.fields().fields[i]);
    return count;
}

bool DescribeParam(const Frei0rEffect& effect, int32_t index, ParamDescription* param) {
    if (index >= 0 && index < kFixedParams) {
        const FixedParam& fixed = kFixed[index];
        *param = {fixed.name, fixed.type, fixed.kind, nullptr, fixed.explanation};
        return true;
    }
    if (index < 0) return false;
    const SettingsField* field = FieldParam(effect, index - kFixedParams);
    if (field == nullptr) return false;
    *param = {field->name, FieldParamType(*field), ParamKind::Field, field,
              field->note != nullptr ? field->note : field->label};
    return true;
}

ParamState DefaultParamState(const Frei0rEffect& effect) {
    ParamState state{0.0, false, 0.0, 0.0, 0.0, -1, std::vector<uint8_t>(effect.settingsSize, 0),
                     std::string()};
    effect.loadPreset(state.custom.data(), effect.defaultPreset);
    return state;
}

void SetParam(const Frei0rEffect& effect, ParamState& state, int32_t index, const void* value) {
    ParamDescription param;
    if (value == nullptr || !DescribeParam(effect, index, &param)) return;
    if (param.type == ParamType::String) {
        const char* text = *static_cast<const char* const*>(value);
        if (text == nullptr) return;
        if (param.kind == ParamKind::Preset) {
            PresetFromName(effect, text, &state.preset);
            return;
        }
        int32_t named = 0;
        if (ValueFromName(*param.field, text, &named)) {
            WritePosition(*param.field, named, state.custom.data());
        }
        return;
    }
    const double number = *static_cast<const double*>(value);
    if (param.kind == ParamKind::Progress) {
        state.progress = Clamp01(number);
    } else if (param.kind == ParamKind::Reverse) {
        state.reverse = number >= 0.5;
    } else if (param.kind == ParamKind::Rate) {
        state.rate = FrameNumber(number);
    } else if (param.kind == ParamKind::In) {
        state.in = FrameNumber(number);
    } else if (param.kind == ParamKind::Out) {
        state.out = FrameNumber(number);
    } else if (param.type == ParamType::Bool) {
        WritePosition(*param.field, number >= 0.5 ? 1 : 0, state.custom.data());
    } else {
        WritePosition(*param.field, ParamToPosition(*param.field, number), state.custom.data());
    }
}

void GetParam(const Frei0rEffect& effect, ParamState& state, int32_t index, void* value) {
    ParamDescription param;
    if (value == nullptr || !DescribeParam(effect, index, &param)) return;
    const char** text = static_cast<const char**>(value);
    double* number = static_cast<double*>(value);
    switch (param.kind) {
        case ParamKind::Progress: *number = state.progress; return;
        case ParamKind::Preset:
            *text = state.preset < 0 ? kCustomPreset : effect.presetName(state.preset);
            return;
        case ParamKind::Reverse: *number = state.reverse ? 1.0 : 0.0; return;
        case ParamKind::Rate: *number = state.rate; return;
        case ParamKind::In: *number = state.in; return;
        case ParamKind::Out: *number = state.out; return;
        case ParamKind::Field: break;
    }
    const int32_t position = ReadPosition(*param.field, state.custom.data());
    switch (param.type) {
        case ParamType::String:
            state.reply = ValueName(*param.field, position);
            *text = state.reply.c_str();
            return;
        case ParamType::Bool: *number = position != 0 ? 1.0 : 0.0; return;
        case ParamType::Double: *number = PositionToParam(*param.field, position); return;
    }
}

std::vector<uint8_t> SettingsRecord(const Frei0rEffect& effect, const ParamState& state) {
    std::vector<uint8_t> start(effect.settingsSize, 0), record(effect.settingsSize, 0);
    effect.loadPreset(start.data(), effect.defaultPreset);
    effect.loadPreset(record.data(), state.preset >= 0 ? state.preset : effect.defaultPreset);
    const FieldTable fields = effect.fields();
    for (int32_t i = 0; i < fields.count; ++i) {
        const SettingsField& field = fields.fields[i];
        if (!Offered(field)) continue;
        const int32_t position = ReadPosition(field, state.custom.data());
        if (position != ReadPosition(field, start.data())) {
            WritePosition(field, position, record.data());
        }
    }
    return record;
}

float RenderProgress(const ParamState& state, double time) {
    double progress = state.progress;
    const double span = state.out - state.in;
    if (state.rate >= 1 && span >= 1 && time >= 0) {
        // The frame's position in the transition, a whole number of frames.
        const double position = std::floor(time * state.rate / 1000 + 0.5);
        progress = Clamp01(position / span);
    }
    return static_cast<float>(state.reverse ? 1.0 - progress : progress);
}
