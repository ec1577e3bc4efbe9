// The OpenFX parameters of an effect, made from its settings table: "Transition" (the
// progress, 0..1, which a transition host drives), "preset" (the presets by name, then
// "custom") and one parameter for every field the options dialog offers, in the table's
// order, plus the light colour where the record holds one:
//   sliders and number boxes: integers over the dialog's positions (percent fields as the
//     dialog shows them, 0..100; rotations -360..360);
//   choices: the dialog's captions, first value first; switches: booleans;
//   a colour field: an RGB colour, channels 0..1.
// Values a host should not send are mapped, never refused: see ofx_params.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/effect_descriptor.h"
#include "core/settings_text.h"

extern const char* const kTransitionParam;
extern const char* const kPresetParam;

enum class OfxParamKind { Integer, Choice, Boolean, Colour };

struct EffectParam {
    std::string name;  // the field's name; "lightPos1_x" for "lightPos1.x"
    const SettingsField* field;
    OfxParamKind kind;
};

// One parameter's value as the host holds it: an integer, choice index or boolean in
// value[0], a colour's red, green, blue in value[0..2].
struct ParamValue {
    double value[3];
};

// The field parameters of an effect, in the table's order.
std::vector<EffectParam> EffectParams(const EffectDescriptor& effect);

// The number of choices of a Choice parameter.
int32_t ChoiceCount(const EffectParam& param);

// The value a field parameter shows for the field's value in record.
ParamValue ParamFromRecord(const EffectParam& param, const uint8_t* record);

// The field position of a host's value, within the field's positions.
int32_t PositionFromParam(const EffectParam& param, const ParamValue& value);

// The progress of the Transition value: not-a-number gives 0, the rest is clamped to 0..1.
float ProgressFromParam(double value);

// The preset of the preset choice index: 0..presetCount - 1 a preset, -1 (custom) otherwise.
int32_t PresetFromChoice(const EffectDescriptor& effect, int32_t index);

// The settings record to render: the chosen preset's, or for custom the default preset's
// with every field parameter's position stored over it (a field that already reads as the
// position keeps its bits, so custom values equal to a preset's give that preset's record).
std::vector<uint8_t> SettingsFromParams(const EffectDescriptor& effect, int32_t preset,
                                        const std::vector<EffectParam>& params,
                                        const std::vector<ParamValue>& values);
