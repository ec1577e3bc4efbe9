// Mapping of bad values from a host (none of them fails or stops a frame):
// - progress: not-a-number gives 0; below 0 gives 0, above 1 gives 1.
// - double fields: not-a-number gives 0 (the lowest value of the span); outside 0..1 is
//   clamped; positions below the dialog's lowest one (the span starts at 0) give the lowest.
// - bool fields: 0.5 and above is on, anything else (not-a-number included) off.
// - string fields and the preset: a name is matched without regard to case; a null pointer or
//   an unknown name leaves the parameter as it was.
// - an unknown parameter index is ignored; reading one gives nothing.
#include "frei0r_params.h"

#include <string>

#include "core/numeric.h"
#include "core/settings_text.h"
#include "core/text_compare.h"

const char* const kCustomPreset = "custom";

namespace {

constexpr int32_t kFixedParams = 2;  // progress and preset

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
// Stores position unless the field already reads as it: a host that sets every parameter to
// the value it read back (GStreamer and Kdenlive do) keeps a preset's exact bits (0.3 is
// 0x3E99999A in the presets, 30 x 0.01 gives 0x3E999999).
void StorePosition(const SettingsField& field, int32_t position, uint8_t* record) {
    if (ReadPosition(field, record) != position) WritePosition(field, position, record);
}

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
    const int32_t position = RoundToInt32(low + Clamp01(value) * (high - low));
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
    if (index == 0) {
        *param = {"progress", ParamType::Double, ParamKind::Progress, nullptr};
        return true;
    }
    if (index == 1) {
        *param = {"preset", ParamType::String, ParamKind::Preset, nullptr};
        return true;
    }
    if (index < 0) return false;
    const SettingsField* field = FieldParam(effect, index - kFixedParams);
    if (field == nullptr) return false;
    *param = {field->name, FieldParamType(*field), ParamKind::Field, field};
    return true;
}

ParamState DefaultParamState(const Frei0rEffect& effect) {
    ParamState state{0.0, -1, std::vector<uint8_t>(effect.settingsSize, 0), std::string()};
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
            StorePosition(*param.field, named, state.custom.data());
        }
        return;
    }
    const double number = *static_cast<const double*>(value);
    if (param.kind == ParamKind::Progress) {
        state.progress = Clamp01(number);
    } else if (param.type == ParamType::Bool) {
        StorePosition(*param.field, number >= 0.5 ? 1 : 0, state.custom.data());
    } else {
        StorePosition(*param.field, ParamToPosition(*param.field, number), state.custom.data());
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
    std::vector<uint8_t> record = state.custom;
    if (state.preset >= 0) effect.loadPreset(record.data(), state.preset);
    return record;
}
