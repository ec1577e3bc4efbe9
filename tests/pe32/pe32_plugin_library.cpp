// plugin_library.h for the 32-bit Linux build of frame_digest: the shipped .vfx files are
// loaded by the PE32 loader and every export call goes through the host conditions
// (host_conditions.h). PE32_HOST_STATE in the environment selects the floating-point state
// (an index, see SelectHostState; 0 when unset).
#include <cstdio>
#include <cstdlib>

#include "frame_digest/plugin_library.h"
#include "host_conditions.h"
#include "pe32_module.h"

namespace {

// LoadPluginLibrary has one Bind case for each slot, so raising this needs new cases there too;
// otherwise the extra plug-ins would be bound to slot 3.
constexpr int kSlots = 4;

struct LoadedPlugin {
    Pe32Module module;
    uint32_t getEffInfo, getDefault, applyEffect;
};
LoadedPlugin g_plugins[kSlots];
int g_loaded;

uint32_t Word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// The slot is a template argument, so the function's address alone tells which plug-in to call.
// The export address is looked up in g_plugins at each call.
template <int Slot>
int32_t GetEffInfo(EffectInfo* info) {
    const uint32_t args[1] = {Word(info)};
    return static_cast<int32_t>(CallExportAsHost(g_plugins[Slot].getEffInfo, args, 1, "vxDLLGetEffInfo"));
}
template <int Slot>
int32_t GetDefault(void* settings) {
    const uint32_t args[1] = {Word(settings)};
    return static_cast<int32_t>(CallExportAsHost(g_plugins[Slot].getDefault, args, 1, "vxDLLGetDefault"));
}
template <int Slot>
int32_t ApplyEffect(int32_t action, void* request, int32_t halfHeight) {
    const uint32_t args[3] = {static_cast<uint32_t>(action), Word(request), static_cast<uint32_t>(halfHeight)};
    return static_cast<int32_t>(CallExportAsHost(g_plugins[Slot].applyEffect, args, 3, "vxDLLApplyEffect"));
}

template <int Slot>
void Bind(PluginLibrary* library) {
    library->getEffInfo = &GetEffInfo<Slot>;
    library->getDefault = &GetDefault<Slot>;
    library->applyEffect = &ApplyEffect<Slot>;
}

}  // namespace

std::string PluginFilePath(const std::string& folder, const std::string& baseName) {
    return folder + "/" + baseName + ".vfx";
}

bool LoadPluginLibrary(const std::string& path, PluginLibrary* library, std::string* error) {
    // Runs once, on the first load, and the choice is not made again for later plug-ins. Text that
    // does not start with a number counts as 0 through atoi.
    static bool stateSelected = [error] {
        const char* state = std::getenv("PE32_HOST_STATE");
        return SelectHostState(state != nullptr ? std::atoi(state) : 0, error);
    }();
    if (!stateSelected) return false;
    // Must come before g_plugins is indexed: with 4 loaded, the element would lie past the array.
    if (g_loaded == kSlots) return *error = "more plug-ins than the loader has slots for", false;
    LoadedPlugin& plugin = g_plugins[g_loaded];
    if (!LoadPe32Module(path, &plugin.module, error)) return false;
    plugin.getEffInfo = FindPe32Export(plugin.module.image, "vxDLLGetEffInfo");
    plugin.getDefault = FindPe32Export(plugin.module.image, "vxDLLGetDefault");
    plugin.applyEffect = FindPe32Export(plugin.module.image, "vxDLLApplyEffect");
    if (plugin.getEffInfo == 0 || plugin.getDefault == 0 || plugin.applyEffect == 0) {
        return *error = path + " lacks one of the three exports", false;
    }
    library->handle = plugin.module.image.base;
    // The switch sees the count before the increment: the first plug-in binds slot 0 and leaves
    // g_loaded at 1. The increment comes after the export checks, so a plug-in without its exports
    // is not counted.
    switch (g_loaded++) {
        case 0: Bind<0>(library); break;
        case 1: Bind<1>(library); break;
        case 2: Bind<2>(library); break;
        default: Bind<3>(library); break;
    }
    return true;
}
