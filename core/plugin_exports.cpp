// The three exports and the DLL entry point, the same for both plug-ins. Compiled into each
// plug-in, which supplies the functions declared in plugin.h. Each export computes in the
// plug-in's own floating-point state (fpu_state.h) and hands the host's back on return.
#include <cstring>

#include "fpu_state.h"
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
    LoadPluginString(102, info->makerName, sizeof info->makerName);
    LoadPluginString(101, info->effectKey, sizeof info->effectKey);
    LoadPluginString(103, info->effectName, sizeof info->effectName);
    static const uint32_t kWords196[7] = {0, 0, 0, 0, 0x300, 0, 0};
    std::memcpy(info->words196, kWords196, sizeof kWords196);
    info->word248 = 0;
    info->word256 = 0;
    info->settingsSpan = kPluginSettingsSize + 40;
    info->word264 = 40;
    return 1;
}

int32_t vxDLLGetDefault(void* settings) {
    const PluginFpuScope fpu;
    if (settings != nullptr) PluginLoadDefaults(settings);
    return 1;
}

namespace {

// The frame half of the exports, in the plug-in's floating-point state.
int32_t ApplyFrame(const EffectRequest* request, int32_t halfHeight, const FrameBands* bands) {
    FrameSetup frame;
    switch (DecodeFrameRequest(request, halfHeight, &frame)) {
        case FrameDecode::Decline: return 0;
        case FrameDecode::Empty: return 1;
        case FrameDecode::Render: break;
    }
    frame.bands = bands;
    return PluginRenderFrame(frame);
}

}  // namespace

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
    return ApplyFrame(static_cast<const EffectRequest*>(request), halfHeight, nullptr);
}

#if !defined(_WIN32)
int32_t vxApplyEffectInBands(const EffectRequest* request, int32_t halfHeight,
                             const FrameBands* bands) {
    const PluginFpuScope fpu;
    return ApplyFrame(request, halfHeight, bands);
}
#endif
