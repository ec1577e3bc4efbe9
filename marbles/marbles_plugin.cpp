// The Marbles plug-in's half of the shared exports.
#include "core/plugin.h"
#include "marbles_effect.h"
#include "marbles_strings.h"

const EffectDescriptor& kPluginEffect = kMarblesEffect;

#define MARBLES_STRING_ENTRY(id, text) {id, text},
const PluginString kPluginStrings[] = {MARBLES_STRING_TABLE(MARBLES_STRING_ENTRY){0, nullptr}};
