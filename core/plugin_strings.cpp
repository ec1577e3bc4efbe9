// String loading: the Windows builds read the DLL's string table; the Linux build reads the
// plug-in's own list, from which the resource script is compiled too.
#include <algorithm>
#include <cstring>

#include "module_state.h"
#include "plugin.h"

int32_t LoadPluginString(uint32_t id, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return 0;
#ifdef _WIN32
    return LoadStringA(g_hInstance, id, buffer, size);
#else
    for (const PluginString* entry = kPluginEffect.strings; entry->id != 0; ++entry) {
        if (entry->id != id) continue;
        const size_t length = std::min(std::strlen(entry->text), static_cast<size_t>(size - 1));
        std::memcpy(buffer, entry->text, length);
        buffer[length] = '\0';
        return static_cast<int32_t>(length);
    }
    buffer[0] = '\0';
    return 0;
#endif
}
