/*
 * Turns the generated effect list into a constant array of descriptor pointers, which both lookups
 * scan from the front and return from directly, so callers get shared descriptors they must not
 * free.
 */
#include "effect_registry.h"

#include <cstring>
#include <iterator>

#include "effect_list.h"  // generated from the build's effect list
#include "text_compare.h"

namespace {

#define REGISTRY_ENTRY(descriptor) &descriptor,
const EffectDescriptor* const kEffects[] = {EFFECT_LIST(REGISTRY_ENTRY)};
#undef REGISTRY_ENTRY

}  // namespace

EffectList RegisteredEffects() {
    return {kEffects, static_cast<int32_t>(std::size(kEffects))};
}

const EffectDescriptor* FindEffect(const std::string& text) {
    for (const EffectDescriptor* effect : RegisteredEffects()) {
        // One effect's four names are tried before the next effect's, so a name that two effects
        // share finds the one listed first.
        for (const char* name : {effect->key, effect->displayName, effect->pluginName,
                                 effect->effectKey}) {
            if (SameTextIgnoringCase(text, name)) return effect;
        }
    }
    return nullptr;
}

const EffectDescriptor* FindEffectByPluginKey(const char* effectKey) {
    // strcmp needs a real string, so a null key counts as not found.
    if (effectKey == nullptr) return nullptr;
    for (const EffectDescriptor* effect : RegisteredEffects()) {
        if (std::strcmp(effectKey, effect->effectKey) == 0) return effect;
    }
    return nullptr;
}
