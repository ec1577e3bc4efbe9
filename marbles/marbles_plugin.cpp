// The Marbles plug-in's half of the shared exports.
#include "core/plugin.h"
#include "marbles_frame.h"
#include "marbles_settings.h"
#include "marbles_strings.h"

const uint32_t kPluginSettingsSize = sizeof(MarblesSettings);

#define MARBLES_STRING_ENTRY(id, text) {id, text},
const PluginString kPluginStrings[] = {MARBLES_STRING_TABLE(MARBLES_STRING_ENTRY){0, nullptr}};

void PluginLoadDefaults(void* settings) {
    LoadMarblesPreset(*static_cast<MarblesSettings*>(settings), kMarblesDefaultPreset);
}

int32_t PluginRenderFrame(const FrameSetup& frame) {
    return RenderMarblesFrame(frame, *static_cast<const MarblesSettings*>(frame.settings));
}
