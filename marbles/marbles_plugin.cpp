// The Marbles plug-in's half of the shared exports.
#include "core/plugin.h"
#include "marbles_effect.h"

const EffectDescriptor& kPluginEffect = kMarblesEffect;
