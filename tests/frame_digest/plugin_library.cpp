/*
 * Builds a plug-in's file name and opens that file through the platform's loader, whose handle
 * FindExport then needs to look up the exports by name.
 */
#include "plugin_library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

std::string PluginFilePath(const std::string& folder, const std::string& baseName) {
#ifdef _WIN32
    return folder + "/" + baseName + ".vfx";
#else
    return folder + "/" + baseName + ".so";
#endif
}

namespace {

void* FindExport(void* handle, const char* name) {
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
#else
    return dlsym(handle, name);
#endif
}

}  // namespace

bool LoadPluginLibrary(const std::string& path, PluginLibrary* library, std::string* error) {
#ifdef _WIN32
    library->handle = LoadLibraryA(path.c_str());
#else
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL keeps
    // equal export names in several plug-ins apart.
    library->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    if (library->handle == nullptr) {
        *error = "cannot load " + path;
        return false;
    }
    library->getEffInfo = reinterpret_cast<GetEffInfoFunction>(FindExport(library->handle, "vxDLLGetEffInfo"));
    library->getDefault = reinterpret_cast<GetDefaultFunction>(FindExport(library->handle, "vxDLLGetDefault"));
    library->applyEffect =
        reinterpret_cast<ApplyEffectFunction>(FindExport(library->handle, "vxDLLApplyEffect"));
    // The handle is already set at this point, so callers must go by the return value and not by a
    // non-null handle.
    if (library->getEffInfo == nullptr || library->getDefault == nullptr || library->applyEffect == nullptr) {
        *error = path + " lacks one of the three exports";
        return false;
    }
    return true;
}
