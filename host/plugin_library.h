// A plug-in library opened the way the editor opens one: the host resolves the three exports
// and talks to the effect only through them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/host_records.h"

using GetEffInfoExport = int32_t (*)(EffectInfo*);
using GetDefaultExport = int32_t (*)(void*);
using ApplyEffectExport = int32_t (*)(int32_t action, void* request, int32_t halfHeight);

struct PluginLibrary {
    std::string path;
    void* handle = nullptr;
    GetEffInfoExport getEffInfo = nullptr;
    GetDefaultExport getDefault = nullptr;
    ApplyEffectExport applyEffect = nullptr;
};

// Opens the library at path and resolves the three exports; fails naming the file.
PluginLibrary OpenPluginLibrary(const std::string& path);

// Opens a plug-in given by path (anything with a '/' or ending in ".so") or by name: the file
// name without ".so" (morvak20), the effect's name (Cuboids) or its key (Cuboids-Morvak),
// compared without regard to case, looked up in the folders of PluginFolders in order.
PluginLibrary FindPlugin(const std::string& nameOrPath, const std::string& folderOption);

// Where plug-ins are looked for: the --plugins folder, $VFXHOST_PLUGINS, the plugins/ folder
// beside the program and the build's plug-in folder.
std::vector<std::string> PluginFolders(const std::string& folderOption);

void ClosePluginLibrary(PluginLibrary& library);

// The record vxDLLGetEffInfo fills, starting from zero bytes.
EffectInfo QueryEffectInfo(const PluginLibrary& library);
