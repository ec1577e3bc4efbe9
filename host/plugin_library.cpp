#include "plugin_library.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "host_error.h"
#include "library_exports.h"

#ifndef VFXHOST_PLUGIN_DIR
#define VFXHOST_PLUGIN_DIR ""
#endif

namespace {

constexpr char kGetEffInfoName[] = "vxDLLGetEffInfo";
constexpr char kGetDefaultName[] = "vxDLLGetDefault";
constexpr char kApplyEffectName[] = "vxDLLApplyEffect";

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string ProgramFolder() {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "";
    std::string path(buffer, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/'));
}

bool RegularFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The regular files named *.so in folder (a pipe or device of that name is passed over: opening
// it would wait).
std::vector<std::string> LibrariesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        if (EndsWith(entry->d_name, ".so") && RegularFile(folder + "/" + entry->d_name)) {
            names.push_back(entry->d_name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// True when address lies in a loaded segment mapped for execution.
bool InCode(const void* address) {
    struct Query {
        uintptr_t address;
        bool found;
    } query{reinterpret_cast<uintptr_t>(address), false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            Query* query = static_cast<Query*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0 &&
                    query->address >= start && query->address - start < segment.p_memsz) {
                    query->found = true;
                    return 1;
                }
            }
            return 0;
        },
        &query);
    return query.found;
}

// The export of that name when it is a function in the library's code, else null: a variable
// of that name would be called as code.
void* FunctionExport(void* handle, const char* name) {
    void* address = dlsym(handle, name);
    Dl_info info;
    void* entry = nullptr;
    if (address == nullptr || dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 ||
        entry == nullptr ||
        (static_cast<const ElfW(Sym)*>(entry)->st_info & 0xf) != STT_FUNC || !InCode(address)) {
        return nullptr;
    }
    return address;
}

}  // namespace

namespace {

// Loads the library and resolves the exports; on failure returns false with the reason.
bool TryOpenPluginLibrary(const std::string& path, PluginLibrary* library, std::string* reason) {
    library->path = path;
    // A name without a slash would make dlopen search the library path instead of the file.
    const std::string openName = path.find('/') == std::string::npos ? "./" + path : path;
    library->handle = dlopen(openName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library->handle == nullptr) {
        *reason = dlerror();
        return false;
    }
    library->getEffInfo =
        reinterpret_cast<GetEffInfoExport>(FunctionExport(library->handle, kGetEffInfoName));
    library->getDefault =
        reinterpret_cast<GetDefaultExport>(FunctionExport(library->handle, kGetDefaultName));
    library->applyEffect =
        reinterpret_cast<ApplyEffectExport>(FunctionExport(library->handle, kApplyEffectName));
    if (library->getEffInfo == nullptr || library->getDefault == nullptr ||
        library->applyEffect == nullptr) {
        ClosePluginLibrary(*library);
        *reason = "it lacks an exported function (needs vxDLLGetEffInfo, vxDLLGetDefault, "
                  "vxDLLApplyEffect)";
        return false;
    }
    return true;
}

}  // namespace

PluginLibrary OpenPluginLibrary(const std::string& path) {
    if (!FileExists(path)) Fail("plug-in " + FileErrorText(path));
    if (!RegularFile(path)) Fail("cannot load plug-in " + path + ": not a regular file");
    PluginLibrary library;
    std::string reason;
    if (!TryOpenPluginLibrary(path, &library, &reason)) {
        Fail("cannot load plug-in " + path + ": " + reason);
    }
    return library;
}

void ClosePluginLibrary(PluginLibrary& library) {
    if (library.handle != nullptr) dlclose(library.handle);
    library.handle = nullptr;
    library.getEffInfo = nullptr;
    library.getDefault = nullptr;
    library.applyEffect = nullptr;
}

EffectInfo QueryEffectInfo(const PluginLibrary& library) {
    EffectInfo info;
    std::memset(&info, 0, sizeof info);
    library.getEffInfo(&info);
    // The plug-in terminates its texts; the last byte is forced anyway so a faulty one cannot
    // make the host read past a field.
    info.makerName[sizeof info.makerName - 1] = '\0';
    info.effectKey[sizeof info.effectKey - 1] = '\0';
    info.effectName[sizeof info.effectName - 1] = '\0';
    return info;
}

std::vector<std::string> PluginFolders(const std::string& folderOption) {
    std::vector<std::string> folders;
    if (!folderOption.empty()) folders.push_back(folderOption);
    if (const char* env = std::getenv("VFXHOST_PLUGINS"); env != nullptr && *env != '\0') {
        folders.push_back(env);
    }
    const std::string programFolder = ProgramFolder();
    if (!programFolder.empty()) folders.push_back(programFolder + "/plugins");
    if (*VFXHOST_PLUGIN_DIR != '\0') folders.push_back(VFXHOST_PLUGIN_DIR);
    // The program may sit beside the build's plug-in folder: each folder is looked in once.
    std::vector<std::string> distinct;
    for (const std::string& folder : folders) {
        if (std::find(distinct.begin(), distinct.end(), folder) == distinct.end()) distinct.push_back(folder);
    }
    return distinct;
}

PluginLibrary FindPlugin(const std::string& nameOrPath, const std::string& folderOption) {
    if (nameOrPath.find('/') != std::string::npos || EndsWith(nameOrPath, ".so")) {
        return OpenPluginLibrary(nameOrPath);
    }
    const std::vector<std::string> folders = PluginFolders(folderOption);
    // By file name first: nothing is loaded but the library asked for.
    for (const std::string& folder : folders) {
        for (const std::string& file : LibrariesIn(folder)) {
            if (SameText(file.substr(0, file.size() - 3), nameOrPath)) {
                return OpenPluginLibrary(folder + "/" + file);
            }
        }
    }
    // Then by the effect's name or key, asking only libraries that export the plug-in's three
    // functions: loading any other would run its load-time code.
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        for (const std::string& file : LibrariesIn(folder)) {
            const std::string path = folder + "/" + file;
            if (!ExportsAll(path, {kGetEffInfoName, kGetDefaultName, kApplyEffectName})) continue;
            PluginLibrary library;
            std::string reason;
            if (!TryOpenPluginLibrary(path, &library, &reason)) continue;
            const EffectInfo info = QueryEffectInfo(library);
            if (SameText(info.effectName, nameOrPath) || SameText(info.effectKey, nameOrPath)) {
                return library;
            }
            ClosePluginLibrary(library);
            found.push_back(file.substr(0, file.size() - 3) + " (" + info.effectName + ")");
        }
    }
    std::string where;
    for (const std::string& folder : folders) where += (where.empty() ? "" : ", ") + folder;
    std::string known;
    for (const std::string& name : found) known += (known.empty() ? "" : ", ") + name;
    Fail("no plug-in named '" + nameOrPath + "' in " + (where.empty() ? "any folder" : where) +
         (known.empty() ? "" : " (found: " + known + ")"));
}
