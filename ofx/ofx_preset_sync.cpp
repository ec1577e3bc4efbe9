// Keeping the preset choice and the settings below in step while the user edits: choosing a
// preset shows its values below; editing a value below while a preset is chosen switches to
// custom, which starts from the values shown, so the edit takes effect.
#include <cstring>
#include <string>
#include <vector>

#include "ofx_actions.h"
#include "ofx_param_access.h"
#include "ofx_suites.h"

OfxStatus SyncPresetParams(const EffectDescriptor& effect, OfxImageEffectHandle instance,
                           OfxPropertySetHandle inArgs) {
    const OfxPropertySuiteV1& p = *g_ofx.props;
    char* type = nullptr;
    char* name = nullptr;
    char* reason = nullptr;
    OfxTime time = 0;
    if (p.propGetString(inArgs, kOfxPropType, 0, &type) != kOfxStatOK ||
        p.propGetString(inArgs, kOfxPropName, 0, &name) != kOfxStatOK ||
        p.propGetString(inArgs, kOfxPropChangeReason, 0, &reason) != kOfxStatOK ||
        p.propGetDouble(inArgs, kOfxPropTime, 0, &time) != kOfxStatOK || type == nullptr ||
        name == nullptr || reason == nullptr || std::strcmp(type, kOfxTypeParameter) != 0 ||
        std::strcmp(reason, kOfxChangeUserEdited) != 0) {
        return kOfxStatReplyDefault;
    }
    const std::vector<EffectParam> params = EffectParams(effect);
    const int32_t preset = ReadPreset(effect, instance, time);
    if (std::strcmp(name, kPresetParam) == 0) {
        if (preset < 0) return kOfxStatOK;
        std::vector<uint8_t> record(effect.settingsSize, 0);
        effect.loadPreset(record.data(), preset);
        for (const EffectParam& param : params) {
            WriteParam(instance, param.name.c_str(), param.kind, ParamFromRecord(param, record.data()));
        }
        return kOfxStatOK;
    }
    for (const EffectParam& param : params) {
        if (param.name == name && preset >= 0) {
            WriteParam(instance, kPresetParam, OfxParamKind::Choice, {{double(effect.presetCount)}});
            break;
        }
    }
    return kOfxStatOK;
}
