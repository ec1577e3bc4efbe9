// The Cuboids plug-in's half of the shared exports.
#include "core/plugin.h"
#include "cuboids_effect.h"

const EffectDescriptor& kPluginEffect = kCuboidsEffect;
