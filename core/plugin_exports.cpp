// The three exports and the DLL entry point, the same for both plug-ins. Compiled into each
// plug-in, which supplies the functions declared in plugin.h. Each export computes in the
// plug-in's own floating-point state (fpu_state.h) and hands the host's back on return.
#include <cstring>

#include "fpu_state.h"
#include "frame_call.h"
#include "plugin.h"

#ifdef _WIN32
#include "module_state.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) g_hInstance = instance;
    return TRUE;
}
#endif

int32_t vxDLLGetEffInfo(EffectInfo* info) {
    const PluginFpuScope fpu;
    if (info == nullptr) return 1;
    LoadPluginString(kStringMakerName, info->makerName, sizeof info->makerName);
    LoadPluginString(kStringEffectKey, info->effectKey, sizeof info->effectKey);
    LoadPluginString(kStringDisplayName, info->effectName, sizeof info->effectName);
    static const uint32_t kWords196[7] = {0, 0, 0, 0, 0x300, 0, 0};
    std::memcpy(info->words196, kWords196, sizeof kWords196);
    info->word248 = 0;
    info->word256 = 0;
    info->settingsSpan = kPluginEffect.settingsSize + 40;
    info->word264 = 40;
    return 1;
}

int32_t vxDLLGetDefault(void* settings) {
    const PluginFpuScope fpu;
    if (settings != nullptr) {
        kPluginEffect.loadPreset(static_cast<uint8_t*>(settings), kPluginEffect.defaultPreset);
    }
    return 1;
}

int32_t vxDLLApplyEffect(int32_t action, void* request, int32_t halfHeight) {
    const PluginFpuScope fpu;
    if (action == 0) {
        const DialogRequest* dialog = static_cast<const DialogRequest*>(request);
        // Without a record there is nothing to edit; the call succeeds without a dialog.
        // Linux has no dialog system: the record stays as it is.
#ifdef _WIN32
        if (dialog != nullptr && dialog->settings != nullptr) PluginShowDialog(*dialog);
#else
        (void)dialog;
#endif
        return 1;
    }
    return RenderEffectRequest(kPluginEffect.renderFrame, static_cast<const EffectRequest*>(request),
                               halfHeight);
}

#if !defined(_WIN32)
int32_t vxApplyEffectInBands(const EffectRequest* request, int32_t halfHeight,
                             const FrameBands* bands) {
    return RenderEffectRequestInBands(kPluginEffect.renderFrame, request, halfHeight, bands);
}
#endif
