// Floating-point states a host may call the plug-in in (programs that draw with Direct3D leave
// the x87 unit at 24-bit precision; others change the rounding or flush denormals to zero), and
// a way to make a call in one of them and read back the state the call left.
#pragma once

#include <cstdint>

#include "core/fpu_state.h"

struct HostFpuState {
    const char* name;
    uint16_t x87Control;
    uint32_t mxcsr;
};

inline const HostFpuState kHostFpuStates[] = {
    {"x87 24-bit precision", 0x007F, 0x1F80},
    {"round toward zero", 0x0E7F, 0x7F80},
    {"round up", 0x0A7F, 0x5F80},
    {"flush-to-zero and denormals-are-zero", 0x027F, 0x9FC0},
};

// Calls call() with the host's state set; afterwards state holds what the call left, and the
// test's own state is back.
template <typename Call>
void CallInHostFpuState(const HostFpuState& host, HostFpuState* left, Call call) {
    const uint16_t x87 = ReadX87Control();
    const uint32_t mxcsr = ReadMxcsr();
    WriteX87Control(host.x87Control);
    WriteMxcsr(host.mxcsr);
    call();
    left->name = host.name;
    left->x87Control = ReadX87Control();
    left->mxcsr = ReadMxcsr() & ~0x3Fu;  // without the sticky exception flags
    WriteMxcsr(mxcsr);
    WriteX87Control(x87);
}
