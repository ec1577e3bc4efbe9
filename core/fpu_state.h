// The floating-point state the exports compute in, whatever state the host calls them in.
// A host may leave the x87 unit at 24-bit precision or another rounding mode, or set
// flush-to-zero in MXCSR; the frame path (SSE arithmetic and the runtime's x87 helpers such as
// fmod) must give the same bits regardless. Each export enters PluginFpuScope, which saves the
// host's x87 environment and MXCSR, sets the defaults below and puts the host's back on return.
#pragma once

#include <cstdint>

// 53-bit precision, round to nearest, every exception masked.
constexpr uint16_t kPluginX87Control = 0x027F;
// Round to nearest, every exception masked, no flush-to-zero, no denormals-are-zero.
constexpr uint32_t kPluginMxcsr = 0x1F80;

#if defined(__i386__) || defined(__x86_64__)

// The x87 environment as fnstenv stores it in 32-bit form (control word first, then the
// status word with its sticky flags, the tag word and the last instruction and operand).
struct X87Environment {
    uint32_t words[7];
};

inline uint16_t ReadX87Control() {
    uint16_t control;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    return control;
}
inline void WriteX87Control(uint16_t control) { __asm__ __volatile__("fldcw %0" : : "m"(control) : "memory"); }
inline uint32_t ReadMxcsr() {
    uint32_t mxcsr;
    __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr));
    return mxcsr;
}
inline void WriteMxcsr(uint32_t mxcsr) { __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr) : "memory"); }

// Restoring the whole environment (not only the control word) also restores the host's status
// flags, so flags raised by the plug-in cannot trap later in a host that unmasked exceptions.
struct PluginFpuScope {
    X87Environment x87;
    uint32_t mxcsr;

    PluginFpuScope() {
        __asm__ __volatile__("fnstenv %0" : "=m"(x87) : : "memory");
        mxcsr = ReadMxcsr();
        __asm__ __volatile__("fnclex");
        WriteX87Control(kPluginX87Control);
        WriteMxcsr(kPluginMxcsr);
    }
    ~PluginFpuScope() {
        WriteMxcsr(mxcsr);
        __asm__ __volatile__("fldenv %0" : : "m"(x87) : "memory");
    }
    PluginFpuScope(const PluginFpuScope&) = delete;
    PluginFpuScope& operator=(const PluginFpuScope&) = delete;
};

#else

struct PluginFpuScope {};

#endif
