/*
 * Starts a mapped DLL and stops it again. Loading sets up the thread block once, maps the image,
 * registers it and prepares its TLS data before any of the DLL's code runs, since that code may
 * rely on all of these. Unloading sends the detach notice while they are still in place and then
 * takes them away. g_tlsSlotUsed is shared by all modules and keeps two of them from getting the
 * same index.
 */
#include "pe32_module.h"

#include <cstdlib>
#include <cstring>

#include "foreign_call.h"
#include "thread_block.h"
#include "win32_replacements.h"

namespace {

constexpr uint32_t kProcessDetach = 0, kProcessAttach = 1;
bool g_tlsSlotUsed[kMaxTlsSlots];

uint32_t Address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Runs the TLS callbacks, then the entry point, with reason; false when the entry point
// returns 0 or a callee broke the calling convention.
bool Notify(const Pe32Module& module, uint32_t reason, std::string* error) {
    // The usual DllMain arguments; the image base doubles as the module handle that the
    // replacements look up.
    const uint32_t args[3] = {Address(module.image.base), reason, 0};
    bool kept = true;
    if (module.image.tlsCallbacks != 0) {
        for (const uint32_t* callback = reinterpret_cast<const uint32_t*>(module.image.tlsCallbacks);
             *callback != 0; ++callback) {
            bool callbackKept = true;
            CallForeign(*callback, args, 3, 4, &callbackKept);
            kept = kept && callbackKept;
        }
    }
    if (module.image.entryPoint != 0 && CallForeign(module.image.entryPoint, args, 3, 12, &kept) == 0) {
        *error = "the entry point returned FALSE";
        return false;
    }
    if (!kept) *error = "a TLS callback or the entry point changed ebx, esi or edi";
    return kept;
}

}  // namespace

bool LoadPe32Module(const std::string& path, Pe32Module* module, std::string* error) {
    static bool threadBlock = InstallThreadBlock(error);
    if (!threadBlock) return false;
    std::memset(module, 0, sizeof *module);
    if (!MapPe32Image(path, ResolveWin32Import, &module->image, error)) return false;
    // The registry keeps this pointer, so the Pe32Module must stay at its address until it is
    // unloaded.
    RegisterLoadedImage(&module->image);
    Pe32Image& image = module->image;
    if (image.tlsIndexSlot != 0) {
        uint32_t index = 0;
        while (index < kMaxTlsSlots && g_tlsSlotUsed[index]) ++index;
        const uint32_t templateSize = image.tlsTemplateEnd - image.tlsTemplateStart;
        if (index == kMaxTlsSlots || image.tlsTemplateEnd < image.tlsTemplateStart) {
            *error = path + ": no TLS slot or a bad TLS template";
            ForgetLoadedImage(&image);
            UnmapPe32Image(&image);
            return false;
        }
        g_tlsSlotUsed[index] = true;
        module->tlsIndex = index;
        // The calloc supplies the zero fill after the template: 0x20 template bytes and a fill of
        // 0x10 ask for 0x40 bytes, of which the first 0x20 are then copied from the image.
        module->tlsBlock = std::calloc(1, templateSize + image.tlsZeroFill + 16);
        std::memcpy(module->tlsBlock, reinterpret_cast<const void*>(image.tlsTemplateStart), templateSize);
        // The image's code reads its index from here and uses it in the array at %fs:0x2C.
        std::memcpy(reinterpret_cast<void*>(image.tlsIndexSlot), &index, 4);
        SetImplicitTlsSlot(index, module->tlsBlock);
    }
    if (!Notify(*module, kProcessAttach, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

bool UnloadPe32Module(Pe32Module* module, std::string* error) {
    bool ok = true;
    if (module->image.base != nullptr) {
        std::string detachError;
        // A failed detach is remembered, but the clean-up below still runs.
        ok = Notify(*module, kProcessDetach, &detachError);
        if (!ok) *error = detachError;
    }
    if (module->tlsBlock != nullptr) {
        // The array entry is cleared before the block is freed, so it does not point at freed
        // memory.
        SetImplicitTlsSlot(module->tlsIndex, nullptr);
        g_tlsSlotUsed[module->tlsIndex] = false;
        std::free(module->tlsBlock);
        module->tlsBlock = nullptr;
    }
    ForgetLoadedImage(&module->image);
    UnmapPe32Image(&module->image);
    return ok;
}
