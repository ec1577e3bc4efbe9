// The Cuboids plug-in's half of the shared exports.
#include "core/plugin.h"
#include "cuboids_effect.h"
#include "cuboids_strings.h"

const EffectDescriptor& kPluginEffect = kCuboidsEffect;

#define CUBOIDS_STRING_ENTRY(id, text) {id, text},
const PluginString kPluginStrings[] = {CUBOIDS_STRING_TABLE(CUBOIDS_STRING_ENTRY){0, nullptr}};
