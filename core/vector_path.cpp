#include "vector_path.h"

#include <cpuid.h>

#include <atomic>
#include <cstdint>

namespace {

// The extended state the operating system enables (XCR0), read with xgetbv.
uint64_t EnabledExtendedState() {
    uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<uint64_t>(high) << 32) | low;
}

// What the processor and the operating system offer.
VectorPath AskProcessor() {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return VectorPath::Sse2;
    const bool osSavesState = (ecx & bit_OSXSAVE) != 0;
    const bool avx = (ecx & bit_AVX) != 0;
    if (!osSavesState || !avx) return VectorPath::Sse2;
    // Bits 1 and 2 of XCR0: the SSE and the upper AVX register halves are saved.
    const uint64_t state = EnabledExtendedState();
    if ((state & 0x6) != 0x6) return VectorPath::Sse2;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return VectorPath::Sse2;
    if ((ebx & bit_AVX2) == 0) return VectorPath::Sse2;
    // Bits 5, 6 and 7: the opmask registers, the upper halves of zmm0..15 and zmm16..31.
    const unsigned int avx512 = bit_AVX512F | bit_AVX512DQ | bit_AVX512BW | bit_AVX512VL | bit_BMI2;
    return (ebx & avx512) == avx512 && (state & 0xE0) == 0xE0 ? VectorPath::Avx512
                                                               : VectorPath::Avx2;
}

// The widest path allowed; Avx512 when no limit is asked for.
std::atomic<int> g_limit{static_cast<int>(VectorPath::Avx512)};

// The processor's answer once asked, -1 before. Threads that ask at the same time all get the
// same answer, so no lock or guarded static (which would bring the C++ runtime's exception
// support into the DLLs) is needed.
std::atomic<int> g_supported{-1};

}  // namespace

VectorPath SupportedVectorPath() {
    int supported = g_supported.load(std::memory_order_relaxed);
    if (supported < 0) {
        supported = static_cast<int>(AskProcessor());
        g_supported.store(supported, std::memory_order_relaxed);
    }
    return static_cast<VectorPath>(supported);
}

VectorPath ActiveVectorPath() {
    const int supported = static_cast<int>(SupportedVectorPath());
    const int limit = g_limit.load(std::memory_order_relaxed);
    // Relies on the enumerators being declared from narrowest to widest.
    return static_cast<VectorPath>(limit < supported ? limit : supported);
}

void LimitVectorPath(VectorPath widest) {
    g_limit.store(static_cast<int>(widest), std::memory_order_relaxed);
}
