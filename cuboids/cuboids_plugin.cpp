// The Cuboids plug-in's half of the shared exports.
#include "core/plugin.h"
#include "cuboids_frame.h"
#include "cuboids_settings.h"
#include "cuboids_strings.h"

const uint32_t kPluginSettingsSize = sizeof(CuboidsSettings);

#define CUBOIDS_STRING_ENTRY(id, text) {id, text},
const PluginString kPluginStrings[] = {CUBOIDS_STRING_TABLE(CUBOIDS_STRING_ENTRY){0, nullptr}};

void PluginLoadDefaults(void* settings) {
    LoadCuboidsPreset(static_cast<CuboidsSettings*>(settings), kCuboidsDefaultPreset);
}

int32_t PluginRenderFrame(const FrameSetup& frame) {
    return RenderCuboidsFrame(frame, *static_cast<const CuboidsSettings*>(frame.settings));
}
