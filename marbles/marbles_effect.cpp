/*
 * Gathers the Marbles effect into one descriptor: texts, record size, fields, presets and
 * renderer. One string table is expanded twice, into a lookup by id and into a list, and two
 * adapters cast the untyped settings record to MarblesSettings before passing it on.
 */
#include "marbles_effect.h"

#include "marbles_fields.h"
#include "marbles_frame.h"
#include "marbles_settings.h"
#include "marbles_strings.h"

namespace {

#define MARBLES_STRING_CASE(id, text) \
    case id:                          \
        return text;

constexpr const char* MarblesString(int32_t id) {
    switch (id) { MARBLES_STRING_TABLE(MARBLES_STRING_CASE) }
    return "";
}

#undef MARBLES_STRING_CASE

#define MARBLES_STRING_ENTRY(id, text) {id, text},
// Each expanded entry brings its own trailing comma, so the {0, nullptr} terminator can follow the
// table directly.
const PluginString kStrings[] = {MARBLES_STRING_TABLE(MARBLES_STRING_ENTRY){0, nullptr}};
#undef MARBLES_STRING_ENTRY

void LoadPreset(uint8_t* record, int32_t index) {
    LoadMarblesPreset(reinterpret_cast<MarblesSettings*>(record), index);
}

int32_t RenderFrame(const FrameSetup& frame) {
    return RenderMarblesFrame(frame, *static_cast<const MarblesSettings*>(frame.settings));
}

}  // namespace

const EffectDescriptor kMarblesEffect = {
    "marbles",
    EFFECT_PLUGIN_NAME,
    MarblesString(kStringEffectKey),
    MarblesString(kStringMakerName),
    MarblesString(kStringDisplayName),
    "The picture flies away as marbles over the other",
    sizeof(MarblesSettings),
    MarblesFields,
    kMarblesPresetCount,
    kMarblesDefaultPreset,
    MarblesPresetName,
    LoadPreset,
    RenderFrame,
    kStrings,
};
