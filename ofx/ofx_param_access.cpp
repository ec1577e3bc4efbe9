/*
 * Turns an instance's parameters into the settings record and progress of one moment, and writes
 * single parameters back. Every access looks up the host's handle by name through g_ofx, so the
 * suites must have been fetched first. A lookup or read that fails is not reported: a default set
 * beforehand stays in place, and a write is dropped.
 */
#include "ofx_param_access.h"

#include "ofx_suites.h"

namespace {

// Null when either the parameter set or the name cannot be found.
OfxParamHandle Handle(OfxImageEffectHandle instance, const char* name) {
    OfxParamSetHandle set = nullptr;
    OfxParamHandle handle = nullptr;
    if (g_ofx.effects->getParamSet(instance, &set) != kOfxStatOK ||
        g_ofx.params->paramGetHandle(set, name, &handle, nullptr) != kOfxStatOK) {
        return nullptr;
    }
    return handle;
}

// The values line up with params by index, as ReadFieldParams expects of its initial values.
std::vector<ParamValue> DefaultValues(const EffectDescriptor& effect,
                                      const std::vector<EffectParam>& params) {
    std::vector<uint8_t> record(effect.settingsSize, 0);
    effect.loadPreset(record.data(), effect.defaultPreset);
    std::vector<ParamValue> values;
    for (const EffectParam& param : params) values.push_back(ParamFromRecord(param, record.data()));
    return values;
}

}  // namespace

int32_t ReadPreset(const EffectDescriptor& effect, OfxImageEffectHandle instance, OfxTime time) {
    // If the read fails, -1 normally remains and PresetFromChoice reports custom.
    int index = -1;
    OfxParamHandle handle = Handle(instance, kPresetParam);
    if (handle != nullptr) g_ofx.params->paramGetValueAtTime(handle, time, &index);
    return PresetFromChoice(effect, index);
}

std::vector<ParamValue> ReadFieldParams(OfxImageEffectHandle instance, OfxTime time,
                                        const std::vector<EffectParam>& params,
                                        const std::vector<ParamValue>& initial) {
    std::vector<ParamValue> values = initial;
    for (size_t i = 0; i < params.size() && i < values.size(); ++i) {
        OfxParamHandle handle = Handle(instance, params[i].name.c_str());
        if (handle == nullptr) continue;
        double* v = values[i].value;
        if (params[i].kind == OfxParamKind::Colour) {
            // Read into a copy, so a failed call cannot leave a colour half replaced.
            double rgb[3] = {v[0], v[1], v[2]};
            if (g_ofx.params->paramGetValueAtTime(handle, time, &rgb[0], &rgb[1], &rgb[2]) ==
                kOfxStatOK) {
                v[0] = rgb[0], v[1] = rgb[1], v[2] = rgb[2];
            }
        } else {
            // The suite's call is variadic, so the pointer type must match the parameter: int for
            // integers, choices and booleans, double for colours.
            int whole = 0;
            if (g_ofx.params->paramGetValueAtTime(handle, time, &whole) == kOfxStatOK) v[0] = whole;
        }
    }
    return values;
}

void WriteParam(OfxImageEffectHandle instance, const char* name, OfxParamKind kind,
                const ParamValue& value) {
    OfxParamHandle handle = Handle(instance, name);
    if (handle == nullptr) return;
    if (kind == OfxParamKind::Colour) {
        g_ofx.params->paramSetValue(handle, value.value[0], value.value[1], value.value[2]);
    } else {
        // The cast matters because a double passed through the variadic call would not be read as
        // an int.
        g_ofx.params->paramSetValue(handle, static_cast<int>(value.value[0]));
    }
}

// Progress is read whether or not a preset is chosen, because a preset fixes just the settings.
std::vector<uint8_t> ReadSettings(const EffectDescriptor& effect, OfxImageEffectHandle instance,
                                  OfxTime time, float* progress) {
    double transition = 0;
    OfxParamHandle handle = Handle(instance, kTransitionParam);
    if (handle != nullptr) g_ofx.params->paramGetValueAtTime(handle, time, &transition);
    *progress = ProgressFromParam(transition);

    const int32_t preset = ReadPreset(effect, instance, time);
    const std::vector<EffectParam> params = EffectParams(effect);
    // A chosen preset supplies the whole record, so the field parameters are not read and no
    // values are passed.
    if (preset >= 0) return SettingsFromParams(effect, preset, params, {});
    return SettingsFromParams(effect, preset, params,
                              ReadFieldParams(instance, time, params, DefaultValues(effect, params)));
}
