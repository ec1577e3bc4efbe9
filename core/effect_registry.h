// Every effect of the project, in the order of the build's effect list (the EFFECTS list of
// the top CMakeLists.txt, from which the list below is generated). Front ends, tools and tests
// iterate this list instead of naming the effects.
#pragma once

#include <cstdint>
#include <string>

#include "effect_descriptor.h"

struct EffectList {
    const EffectDescriptor* const* effects;
    int32_t count;

    const EffectDescriptor* const* begin() const { return effects; }
    const EffectDescriptor* const* end() const { return effects + count; }
};

EffectList RegisteredEffects();

// The effect whose key, display name, plug-in name or plug-in key is text, without regard to
// case; null when none is.
const EffectDescriptor* FindEffect(const std::string& text);

// The effect whose plug-in key (string 101, as vxDLLGetEffInfo reports it) is effectKey,
// exactly; null for a plug-in of another maker.
const EffectDescriptor* FindEffectByPluginKey(const char* effectKey);
