// Reading and writing an instance's parameters through the host's parameter suite.
#pragma once

#include <cstdint>
#include <vector>

#include "core/effect_descriptor.h"
#include "ofx_params.h"
#include "ofxImageEffect.h"

// The preset of the preset choice at time (-1 for custom, also when the host has no value).
int32_t ReadPreset(const EffectDescriptor& effect, OfxImageEffectHandle instance, OfxTime time);

// The field parameters' values at time; a parameter the host cannot read keeps initial's value.
std::vector<ParamValue> ReadFieldParams(OfxImageEffectHandle instance, OfxTime time,
                                        const std::vector<EffectParam>& params,
                                        const std::vector<ParamValue>& initial);

// Sets a parameter's value (a choice index, integer, boolean or colour).
void WriteParam(OfxImageEffectHandle instance, const char* name, OfxParamKind kind,
                const ParamValue& value);

// The settings record and the progress the parameters give at time.
std::vector<uint8_t> ReadSettings(const EffectDescriptor& effect, OfxImageEffectHandle instance,
                                  OfxTime time, float* progress);
