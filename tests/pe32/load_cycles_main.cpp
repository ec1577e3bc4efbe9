// pe32_load_cycles CYCLES PLUGIN.vfx...
//
// Loads each plug-in with the PE32 loader, calls its three exports once (a small frame of its
// default record), unloads it, and does so CYCLES times. Exits 1 when anything the plug-in
// obtained from the loader's kernel32 and msvcrt (heap blocks, semaphores and other handles,
// TLS indexes, critical sections) is still held after an unload; prints what is held.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/effect_request.h"
#include "core/frame_request.h"
#include "core/host_records.h"
#include "foreign_call.h"
#include "pe32_module.h"
#include "win32_replacements.h"

namespace {

uint32_t Word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// One call of each export; false when a call breaks the calling convention.
bool CallExports(const Pe32Module& module) {
    std::vector<uint8_t> record(4096, 0);
    EffectInfo info;
    bool kept = true, allKept = true;
    const uint32_t infoArgs[1] = {Word(&info)};
    CallForeign(FindPe32Export(module.image, "vxDLLGetEffInfo"), infoArgs, 1, 4, &kept);
    allKept = allKept && kept;
    const uint32_t defaultArgs[1] = {Word(record.data())};
    CallForeign(FindPe32Export(module.image, "vxDLLGetDefault"), defaultArgs, 1, 8, &kept);
    allKept = allKept && kept;

    const int32_t width = 37, rows = 23;
    std::vector<uint8_t> output(FrameStride(width) * rows, 1), from(output.size(), 2), to(output.size(), 3);
    BITMAPINFOHEADER header{};
    header.biWidth = width;
    EffectRequest request = MakeEffectRequest(&header, output.data(), from.data(), to.data(),
                                              record.data(), 0.4f, {0, 0, width, rows}, 2);
    const uint32_t applyArgs[3] = {2, Word(&request), 0};
    const uint32_t drawn = CallForeign(FindPe32Export(module.image, "vxDLLApplyEffect"), applyArgs, 3, 12, &kept);
    return allKept && kept && drawn == 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pe32_load_cycles CYCLES PLUGIN.vfx...\n");
        return 2;
    }
    const int cycles = std::atoi(argv[1]);
    bool ok = true;
    for (int arg = 2; arg < argc; ++arg) {
        for (int cycle = 0; cycle < cycles; ++cycle) {
            Pe32Module module;
            std::string error;
            if (!LoadPe32Module(argv[arg], &module, &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            if (!CallExports(module)) {
                std::fprintf(stderr, "%s: an export failed or broke the calling convention\n", argv[arg]);
                ok = false;
            }
            if (!UnloadPe32Module(&module, &error)) {
                std::fprintf(stderr, "%s: unload: %s\n", argv[arg], error.c_str());
                ok = false;
            }
            const Win32Holdings held = CurrentWin32Holdings();
            if (held.heapBlocks != 0 || held.handles != 0 || held.tlsIndexes != 0 ||
                held.criticalSections != 0) {
                std::fprintf(stderr,
                             "%s, after unload %d: %lld heap blocks (%lld bytes), %lld handles, "
                             "%lld TLS indexes, %lld critical sections held\n",
                             argv[arg], cycle + 1, static_cast<long long>(held.heapBlocks),
                             static_cast<long long>(held.heapBytes), static_cast<long long>(held.handles),
                             static_cast<long long>(held.tlsIndexes),
                             static_cast<long long>(held.criticalSections));
                ok = false;
                break;
            }
        }
    }
    if (ok) std::printf("%d load and unload cycles of %d plug-ins: nothing held\n", cycles, argc - 2);
    return ok ? 0 : 1;
}
