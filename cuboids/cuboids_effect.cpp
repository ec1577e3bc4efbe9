/*
 * Binds the Cuboids settings, presets, texts and renderer into one descriptor for the front ends.
 * Two small adapters cast the untyped settings record to CuboidsSettings before passing it on.
 */
#include "cuboids_effect.h"

#include "cuboids_fields.h"
#include "cuboids_frame.h"
#include "cuboids_settings.h"
#include "cuboids_strings.h"

namespace {

#define CUBOIDS_STRING_CASE(id, text) \
    case id:                          \
        return text;

// Expands the string table into one case per id, so a repeated id fails to compile; an unlisted id
// yields an empty text.
constexpr const char* CuboidsString(int32_t id) {
    switch (id) { CUBOIDS_STRING_TABLE(CUBOIDS_STRING_CASE) }
    return "";
}

#undef CUBOIDS_STRING_CASE

#define CUBOIDS_STRING_ENTRY(id, text) {id, text},
// Each expanded entry brings its own comma, so the null entry that ends the list follows directly.
const PluginString kStrings[] = {CUBOIDS_STRING_TABLE(CUBOIDS_STRING_ENTRY){0, nullptr}};
#undef CUBOIDS_STRING_ENTRY

void LoadPreset(uint8_t* record, int32_t index) {
    LoadCuboidsPreset(reinterpret_cast<CuboidsSettings*>(record), index);
}

int32_t RenderFrame(const FrameSetup& frame) {
    return RenderCuboidsFrame(frame, *static_cast<const CuboidsSettings*>(frame.settings));
}

}  // namespace

const EffectDescriptor kCuboidsEffect = {
    "cuboids",
    EFFECT_PLUGIN_NAME,
    CuboidsString(kStringEffectKey),
    CuboidsString(kStringMakerName),
    CuboidsString(kStringDisplayName),
    "Boxes turn over from one picture to the other",
    sizeof(CuboidsSettings),
    CuboidsFields,
    kCuboidsPresetCount,
    kCuboidsDefaultPreset,
    CuboidsPresetName,
    LoadPreset,
    RenderFrame,
    kStrings,
};
