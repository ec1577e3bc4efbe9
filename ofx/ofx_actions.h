// The actions of one effect's OpenFX plug-in (ofx_plugin.cpp dispatches to them).
#pragma once

#include "core/effect_descriptor.h"
#include "ofxImageEffect.h"

// kOfxActionDescribe: names, group, contexts, pixel depths, threading.
OfxStatus DescribeEffect(const EffectDescriptor& effect, OfxImageEffectHandle descriptor);

// kOfxImageEffectActionDescribeInContext: the clips and the parameters.
OfxStatus DescribeEffectInContext(const EffectDescriptor& effect,
                                  OfxImageEffectHandle descriptor);

// kOfxImageEffectActionGetClipPreferences: an opaque output.
OfxStatus SetClipPreferences(OfxPropertySetHandle outArgs);

// kOfxActionInstanceChanged: a preset chosen by the user shows its values in the field
// parameters; a field edited by the user while a preset is chosen switches to custom.
OfxStatus SyncPresetParams(const EffectDescriptor& effect, OfxImageEffectHandle instance,
                           OfxPropertySetHandle inArgs);

// kOfxImageEffectActionRender: the whole frame through the frame call, the render window
// written to the output.
OfxStatus RenderEffect(const EffectDescriptor& effect, OfxImageEffectHandle instance,
                       OfxPropertySetHandle inArgs);
