/*
 * Calls plug-in exports under a selected floating-point state and ends the program if a call
 * leaves that state or the registers disturbed. The caller's own state is saved before each call
 * and restored before the checks, so reporting runs under it.
 */
#include "host_conditions.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "common/host_fpu_states.h"
#include "foreign_call.h"

namespace {

const HostFpuState kRuntimeDefault = {"runtime default", kPluginX87Control, kPluginMxcsr};
const HostFpuState* g_state = &kRuntimeDefault;
uint32_t g_calls;

struct X87Environment32 {
    uint32_t control, status, tags, rest[4];
};

// g_calls has already been advanced, so the printed number counts from 1.
[[noreturn]] void Stop(const char* exportName, const char* what, uint32_t got, uint32_t wanted) {
    std::fflush(stdout);
    std::fprintf(stderr, "pe32: %s (host state \"%s\", call %u): %s: 0x%X, expected 0x%X\n",
                 exportName, g_state->name, g_calls, what, got, wanted);
    std::exit(4);
}

}  // namespace

bool SelectHostState(int index, std::string* error) {
    const int count = static_cast<int>(std::size(kHostFpuStates));
    // index may equal count, because 0 is the default and entries are shifted by one.
    if (index < 0 || index > count) {
        *error = "host state " + std::to_string(index) + " outside 0.." + std::to_string(count);
        return false;
    }
    g_state = index == 0 ? &kRuntimeDefault : &kHostFpuStates[index - 1];
    return true;
}

const char* HostStateName() { return g_state->name; }

uint32_t CallExportAsHost(uint32_t function, const uint32_t* args, uint32_t count,
                          const char* exportName) {
    const uint16_t ownX87 = ReadX87Control();
    const uint32_t ownMxcsr = ReadMxcsr();
    // Calls 0 to 3 get 0, 4, 8 and 12, then the cycle repeats.
    const uint32_t skew = 4 * (g_calls++ % 4);
    WriteX87Control(g_state->x87Control);
    WriteMxcsr(g_state->mxcsr);
    bool registersKept = true;
    const uint32_t result = CallForeign(function, args, count, skew, &registersKept);
    X87Environment32 after;
    // Captures the control and tag words before the caller's control word is reloaded.
    __asm__ __volatile__("fnstenv %0" : "=m"(after) : : "memory");
    const uint32_t mxcsrAfter = ReadMxcsr();
    WriteMxcsr(ownMxcsr);
    WriteX87Control(ownX87);
    if (!registersKept) Stop(exportName, "ebx, esi or edi changed", 0, 0);
    if ((after.control & 0xFFFF) != g_state->x87Control) {
        Stop(exportName, "x87 control word left", after.control & 0xFFFF, g_state->x87Control);
    }
    // The low six bits are sticky exception flags and may change: 0x1FA0 passes for 0x1F80.
    if ((mxcsrAfter & ~0x3Fu) != g_state->mxcsr) Stop(exportName, "MXCSR left", mxcsrAfter, g_state->mxcsr);
    // Each of the eight registers has a two-bit tag, 11 when empty.
    if ((after.tags & 0xFFFF) != 0xFFFF) Stop(exportName, "x87 registers left in use", after.tags & 0xFFFF, 0xFFFF);
    return result;
}
