/*
 * Translates between settings fields and host parameters. EffectParams picks a parameter kind for
 * each field that is offered, ParamFromRecord turns a stored position into the value a host shows,
 * and PositionFromParam goes the other way. SettingsFromParams builds on these to produce the
 * record for rendering. The two conversions must stay inverse to each other, or a value would
 * shift when it passes through the host.
 */
#include "ofx_params.h"

#include <algorithm>

#include "core/numeric.h"

// OpenFX itself prescribes this name for the progress of a transition, so it must not be changed.
const char* const kTransitionParam = "Transition";
const char* const kPresetParam = "preset";

namespace {

// A colour channel 0..1 as a byte: not-a-number gives 0.
uint32_t ColourByte(double value) {
    if (!(value > 0)) return 0;
    if (value >= 1) return 255;
    // 0.2 gives 51. The tests above keep the product between 0 and 255.
    return static_cast<uint32_t>(RoundToInt32(value * 255));
}

// A host's number as a whole position: not-a-number gives the lowest position.
int32_t WholePosition(const SettingsField& field, double value) {
    if (!(value == value)) return field.positions.minimum;
    const double low = field.positions.minimum, high = field.positions.maximum;
    // Clamping while still a double keeps huge values and infinities away from the integer
    // conversion.
    return RoundToInt32(std::min(std::max(value, low), high));
}

}  // namespace

std::vector<EffectParam> EffectParams(const EffectDescriptor& effect) {
    std::vector<EffectParam> params;
    const FieldTable table = effect.fields();
    for (int32_t i = 0; i < table.count; ++i) {
        const SettingsField& field = table.fields[i];
        OfxParamKind kind;
        // Type is tested before control, so a colour field gets a parameter even when its control
        // is None.
        if (field.type == FieldType::Colour) {
            kind = OfxParamKind::Colour;
        } else if (field.control == FieldControl::Choice) {
            kind = OfxParamKind::Choice;
        } else if (field.control == FieldControl::Switch) {
            kind = OfxParamKind::Boolean;
        } else if (field.control != FieldControl::None) {
            kind = OfxParamKind::Integer;
        } else {
            continue;
        }
        std::string name = field.name;
        std::replace(name.begin(), name.end(), '.', '_');
        // The pointer refers to the effect's own table, which must outlive the list; the field's
        // name there keeps its dot.
        params.push_back({name, &field, kind});
    }
    return params;
}

int32_t ChoiceCount(const EffectParam& param) { return ValueNameCount(*param.field); }

ParamValue ParamFromRecord(const EffectParam& param, const uint8_t* record) {
    const int32_t position = ReadPosition(*param.field, record);
    switch (param.kind) {
        // Choices are counted from 0 for the host: position 3 of a field with minimum 1 is index
        // 2.
        case OfxParamKind::Choice: return {{double(position - param.field->positions.minimum)}};
        case OfxParamKind::Colour: {
            const uint32_t colour = static_cast<uint32_t>(position);
            // Red is the lowest byte: 0x0000FF gives 1, 0, 0.
            return {{(colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                     ((colour >> 16) & 0xFF) / 255.0}};
        }
        case OfxParamKind::Integer:
        case OfxParamKind::Boolean: break;
    }
    return {{double(position)}};
}

int32_t PositionFromParam(const EffectParam& param, const ParamValue& value) {
    const SettingsField& field = *param.field;
    switch (param.kind) {
        case OfxParamKind::Integer: return WholePosition(field, value.value[0]);
        case OfxParamKind::Choice: {
            const double index = value.value[0];
            // A field without value names gives 0 here rather than -1.
            const int32_t last = std::max(ChoiceCount(param) - 1, 0);
            if (!(index > 0)) return field.positions.minimum;  // not-a-number too
            // With minimum 1 and 4 choices, index 9 is limited to 3 and gives position 4.
            return field.positions.minimum + RoundToInt32(std::min(index, double(last)));
        }
        // Not-a-number differs from 0, so the comparison with itself is what makes it false.
        case OfxParamKind::Boolean: return value.value[0] != 0 && value.value[0] == value.value[0];
        case OfxParamKind::Colour:
            // Three bytes reach at most 0xFFFFFF, so the cast cannot turn negative.
            return static_cast<int32_t>(ColourByte(value.value[0]) |
                                        ColourByte(value.value[1]) << 8 |
                                        ColourByte(value.value[2]) << 16);
    }
    return field.positions.minimum;
}

float ProgressFromParam(double value) {
    if (!(value > 0)) return 0.0f;
    return value >= 1 ? 1.0f : static_cast<float>(value);
}

int32_t PresetFromChoice(const EffectDescriptor& effect, int32_t index) {
    return index >= 0 && index < effect.presetCount ? index : -1;
}

std::vector<uint8_t> SettingsFromParams(const EffectDescriptor& effect, int32_t preset,
                                        const std::vector<EffectParam>& params,
                                        const std::vector<ParamValue>& values) {
    std::vector<uint8_t> record(effect.settingsSize, 0);
    if (preset >= 0 && preset < effect.presetCount) {
        effect.loadPreset(record.data(), preset);
        return record;
    }
    // Starting from the default preset fills in fields that have no parameter or no value.
    effect.loadPreset(record.data(), effect.defaultPreset);
    // Parameters and values pair up by index; surplus entries in either list are ignored.
    const size_t count = std::min(params.size(), values.size());
    for (size_t i = 0; i < count; ++i) {
        const int32_t position = PositionFromParam(params[i], values[i]);
        if (ReadPosition(*params[i].field, record.data()) != position) {
            WritePosition(*params[i].field, position, record.data());
        }
    }
    return record;
}
