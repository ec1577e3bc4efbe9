// Loads a plug-in file the way a host does (LoadLibraryA on Windows, dlopen elsewhere) and looks
// up its three exports by name.
#pragma once

#include <cstdint>
#include <string>

#include "core/plugin.h"

struct PluginLibrary {
    void* handle;
    GetEffInfoFunction getEffInfo;
    GetDefaultFunction getDefault;
    ApplyEffectFunction applyEffect;
};

// The plug-in file of the given base name (e.g. "morvak20") in folder, with this platform's
// extension (.vfx on Windows, .so elsewhere).
std::string PluginFilePath(const std::string& folder, const std::string& baseName);

// Loads path and resolves the exports; false (with a message in error) when anything is missing.
bool LoadPluginLibrary(const std::string& path, PluginLibrary* library, std::string* error);
