// The descriptions a host reads before it makes an instance: the plug-in's names and abilities,
// then per context the clips and parameters.
#include <vector>

#include "ofx_actions.h"
#include "ofx_params.h"
#include "ofx_suites.h"

namespace {

// Defined the same way in both contexts: DescribeEffectInContext is not told which context the
// host asks about.
const char* const kInputClips[] = {kOfxImageEffectTransitionSourceFromClipName,
                                   kOfxImageEffectTransitionSourceToClipName};

// Sets the hard limits and the display limits alike, so a host's slider spans exactly the
// positions a user may enter.
void SetRange(OfxPropertySetHandle props, int32_t low, int32_t high) {
    const OfxPropertySuiteV1& p = *g_ofx.props;
    p.propSetInt(props, kOfxParamPropMin, 0, low);
    p.propSetInt(props, kOfxParamPropMax, 0, high);
    p.propSetInt(props, kOfxParamPropDisplayMin, 0, low);
    p.propSetInt(props, kOfxParamPropDisplayMax, 0, high);
}

// The limits are kept per dimension: a plain double has dimension 0, an RGB parameter has 0 to 2,
// one for each channel.
void SetUnitRange(OfxPropertySetHandle props, int dimensions) {
    const OfxPropertySuiteV1& p = *g_ofx.props;
    for (int i = 0; i < dimensions; ++i) {
        p.propSetDouble(props, kOfxParamPropMin, i, 0.0);
        p.propSetDouble(props, kOfxParamPropMax, i, 1.0);
        p.propSetDouble(props, kOfxParamPropDisplayMin, i, 0.0);
        p.propSetDouble(props, kOfxParamPropDisplayMax, i, 1.0);
    }
}

// Passes the host's own status back on failure and leaves before props is used, as it is still
// null then.
OfxStatus DefineClip(OfxImageEffectHandle descriptor, const char* name) {
    OfxPropertySetHandle props = nullptr;
    const OfxStatus status = g_ofx.effects->clipDefine(descriptor, name, &props);
    if (status != kOfxStatOK) return status;
    // RGBA is the one layout offered because the pixel conversion steps through four channels per
    // pixel; another layout would be misread.
    g_ofx.props->propSetString(props, kOfxImageEffectPropSupportedComponents, 0,
                               kOfxImageComponentRGBA);
    g_ofx.props->propSetInt(props, kOfxImageEffectPropSupportsTiles, 0, 0);
    return kOfxStatOK;
}

// Without a default label a compiler can warn when a new kind has no case. Integer leaves the
// switch and shares the final return, which also serves a value outside the enumerators.
const char* ParamType(OfxParamKind kind) {
    switch (kind) {
        case OfxParamKind::Choice: return kOfxParamTypeChoice;
        case OfxParamKind::Boolean: return kOfxParamTypeBoolean;
        case OfxParamKind::Colour: return kOfxParamTypeRGB;
        case OfxParamKind::Integer: break;
    }
    return kOfxParamTypeInteger;
}

// Declares one settings field to the host, with type, limits and default chosen by kind. The
// initial value must come from ParamFromRecord for the same param, because a choice's default has
// to be an option index, not a field position.
OfxStatus DefineFieldParam(OfxParamSetHandle set, const EffectParam& param,
                           const ParamValue& initial) {
    const OfxPropertySuiteV1& p = *g_ofx.props;
    const SettingsField& field = *param.field;
    OfxPropertySetHandle props = nullptr;
    const OfxStatus status =
        g_ofx.params->paramDefine(set, ParamType(param.kind), param.name.c_str(), &props);
    if (status != kOfxStatOK) return status;
    // The label is what the user reads; param.name is the key under which the value is later
    // looked up, so the label can change without affecting that lookup.
    p.propSetString(props, kOfxPropLabel, 0, field.label);
    p.propSetString(props, kOfxParamPropHint, 0, field.label);
    switch (param.kind) {
        case OfxParamKind::Integer:
            SetRange(props, field.positions.minimum, field.positions.maximum);
            // The cast loses nothing, since ParamFromRecord stores whole positions here.
            p.propSetInt(props, kOfxParamPropDefault, 0, static_cast<int>(initial.value[0]));
            break;
        case OfxParamKind::Choice:
            // Option i stands for position minimum + i. With a minimum of 1, option 0 shows
            // valueLabels[0] and means position 1; PositionFromParam adds the minimum back.
            for (int32_t i = 0; i < ChoiceCount(param); ++i) {
                p.propSetString(props, kOfxParamPropChoiceOption, i, field.valueLabels[i]);
            }
            p.propSetInt(props, kOfxParamPropDefault, 0, static_cast<int>(initial.value[0]));
            break;
        case OfxParamKind::Boolean:
            p.propSetInt(props, kOfxParamPropDefault, 0, static_cast<int>(initial.value[0]));
            break;
        case OfxParamKind::Colour:
            // Colour channels are exchanged as 0..1 doubles, so the default below is already in
            // range: ParamFromRecord divides each byte by 255.
            SetUnitRange(props, 3);
            for (int i = 0; i < 3; ++i) {
                p.propSetDouble(props, kOfxParamPropDefault, i, initial.value[i]);
            }
            break;
    }
    return kOfxStatOK;
}

}  // namespace

// Fills in the descriptor the host reads before any context is described. Just the property set
// lookup is checked, and without it nothing can be stored.
OfxStatus DescribeEffect(const EffectDescriptor& effect, OfxImageEffectHandle descriptor) {
    OfxPropertySetHandle props = nullptr;
    if (g_ofx.effects->getPropertySet(descriptor, &props) != kOfxStatOK) return kOfxStatFailed;
    const OfxPropertySuiteV1& p = *g_ofx.props;
    p.propSetString(props, kOfxPropLabel, 0, effect.displayName);
    p.propSetString(props, kOfxPropShortLabel, 0, effect.displayName);
    p.propSetString(props, kOfxPropLongLabel, 0, effect.displayName);
    p.propSetString(props, kOfxPropPluginDescription, 0, effect.explanation);
    p.propSetString(props, kOfxImageEffectPluginPropGrouping, 0, effect.makerName);
    // Contexts and pixel depths are array properties: the number after the name is the element's
    // index, so entries must be numbered from 0 without gaps.
    p.propSetString(props, kOfxImageEffectPropSupportedContexts, 0,
                    kOfxImageEffectContextTransition);
    p.propSetString(props, kOfxImageEffectPropSupportedContexts, 1, kOfxImageEffectContextGeneral);
    // A depth listed here needs a PixelDepth value and a case in PixelBytes, ReadRow and WriteRow.
    p.propSetString(props, kOfxImageEffectPropSupportedPixelDepths, 0, kOfxBitDepthByte);
    p.propSetString(props, kOfxImageEffectPropSupportedPixelDepths, 1, kOfxBitDepthShort);
    p.propSetString(props, kOfxImageEffectPropSupportedPixelDepths, 2, kOfxBitDepthFloat);
    p.propSetInt(props, kOfxImageEffectPluginPropSingleInstance, 0, 0);
    // Whole-picture effects: one render call makes the whole frame, on the host's thread.
    p.propSetInt(props, kOfxImageEffectPluginPropHostFrameThreading, 0, 0);
    // Without tile support the host supplies whole images instead of pieces of them, which an
    // effect that moves picture parts across the frame needs.
    p.propSetInt(props, kOfxImageEffectPropSupportsTiles, 0, 0);
    p.propSetInt(props, kOfxImageEffectPropSupportsMultiResolution, 0, 0);
    // The clips are read at the time being rendered, so the host need not prepare frames from
    // other times.
    p.propSetInt(props, kOfxImageEffectPropTemporalClipAccess, 0, 0);
    p.propSetInt(props, kOfxImageEffectPropSupportsMultipleClipDepths, 0, 0);
    p.propSetInt(props, kOfxImageEffectPluginPropFieldRenderTwiceAlways, 0, 0);
    // Instances share nothing: any number of renders may run at once.
    p.propSetString(props, kOfxImageEffectPluginRenderThreadSafety, 0,
                    kOfxImageEffectRenderFullySafe);
    return kOfxStatOK;
}

// Defines clips first, then "Transition", "preset" and the field parameters in table order. The
// first definition that fails ends the action with the host's status. The names given here are the
// ones the parameter readers look up later, so both sides must use the same constants and
// EffectParams.
OfxStatus DescribeEffectInContext(const EffectDescriptor& effect,
                                  OfxImageEffectHandle descriptor) {
    for (const char* name : kInputClips) {
        const OfxStatus status = DefineClip(descriptor, name);
        if (status != kOfxStatOK) return status;
    }
    OfxStatus status = DefineClip(descriptor, kOfxImageEffectOutputClipName);
    if (status != kOfxStatOK) return status;

    OfxParamSetHandle set = nullptr;
    if (g_ofx.effects->getParamSet(descriptor, &set) != kOfxStatOK) return kOfxStatFailed;
    const OfxPropertySuiteV1& p = *g_ofx.props;
    OfxPropertySetHandle props = nullptr;
    // The progress: a transition host drives it; in the General context it is animated.
    status = g_ofx.params->paramDefine(set, kOfxParamTypeDouble, kTransitionParam, &props);
    if (status != kOfxStatOK) return status;
    // One dimension, as the progress is a single double.
    SetUnitRange(props, 1);
    p.propSetDouble(props, kOfxParamPropDefault, 0, 0.0);

    status = g_ofx.params->paramDefine(set, kOfxParamTypeChoice, kPresetParam, &props);
    if (status != kOfxStatOK) return status;
    p.propSetString(props, kOfxPropLabel, 0, "Preset");
    p.propSetString(props, kOfxParamPropHint, 0, kPresetHintSettingsBelow);
    for (int32_t i = 0; i < effect.presetCount; ++i) {
        p.propSetString(props, kOfxParamPropChoiceOption, i, effect.presetName(i));
    }
    p.propSetString(props, kOfxParamPropChoiceOption, effect.presetCount, kCustomPreset);
    // The custom entry follows the presets and is the default. With 5 presets, options 0 to 4 are
    // presets and 5 is custom, which PresetFromChoice turns into -1 so that the field parameters
    // decide the settings.
    p.propSetInt(props, kOfxParamPropDefault, 0, effect.presetCount);
    // The choice cannot be keyframed, so one preset or custom holds for the whole duration.
    p.propSetInt(props, kOfxParamPropAnimates, 0, 0);

    // The settings below start as the default preset.
    std::vector<uint8_t> record(effect.settingsSize, 0);
    // ReadSettings falls back on this same preset, so a new instance on custom gives the default
    // preset's settings until a field is edited.
    effect.loadPreset(record.data(), effect.defaultPreset);
    for (const EffectParam& param : EffectParams(effect)) {
        status = DefineFieldParam(set, param, ParamFromRecord(param, record.data()));
        if (status != kOfxStatOK) return status;
    }
    return kOfxStatOK;
}

// WriteImage gives each pixel it writes full alpha, so the host is told the output is opaque and
// needs no premultiplication handling.
OfxStatus SetClipPreferences(OfxPropertySetHandle outArgs) {
    g_ofx.props->propSetString(outArgs, kOfxImageEffectPropPreMultiplication, 0, kOfxImageOpaque);
    return kOfxStatOK;
}
