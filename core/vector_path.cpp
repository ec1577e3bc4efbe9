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

VectorPath AskProcessor() {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return VectorPath::Sse2;
    const bool osSavesState = (ecx & bit_OSXSAVE) != 0;
    const bool avx = (ecx & bit_AVX) != 0;
    if (!osSavesState || !avx) return VectorPath::Sse2;
    // Bits 1 and 2 of XCR0: the SSE and the upper AVX register halves are saved.
    if ((EnabledExtendedState() & 0x6) != 0x6) return VectorPath::Sse2;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return VectorPath::Sse2;
    return (ebx & bit_AVX2) != 0 ? VectorPath::Avx2 : VectorPath::Sse2;
}

bool AskProcessorForAvx512() {
    if (SupportedVectorPath() != VectorPath::Avx2) return false;
    // Bits 5 to 7 of XCR0: the mask registers and both parts of the 512-bit registers.
    if ((EnabledExtendedState() & 0xE6) != 0xE6) return false;
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
    const unsigned int wanted = bit_AVX512F | bit_AVX512DQ | bit_AVX512BW | bit_AVX512VL;
    return (ebx & wanted) == wanted;
}

std::atomic<int> g_limit{static_cast<int>(VectorPath::Avx2)};

// The processor's answer once asked, -1 before. Threads that ask at the same time all get the
// same answer, so no lock or guarded static (which would bring the C++ runtime's exception
// support into the DLLs) is needed.
std::atomic<int> g_supported{-1};
std::atomic<int> g_supportsAvx512{-1};

}  // namespace

VectorPath SupportedVectorPath() {
    int supported = g_supported.load(std::memory_order_relaxed);
    if (supported < 0) {
        supported = static_cast<int>(AskProcessor());
        g_supported.store(supported, std::memory_order_relaxed);
    }
    return static_cast<VectorPath>(supported);
}

bool SupportsAvx512() {
    int supported = g_supportsAvx512.load(std::memory_order_relaxed);
    if (supported < 0) {
        supported = AskProcessorForAvx512() ? 1 : 0;
        g_supportsAvx512.store(supported, std::memory_order_relaxed);
    }
    return supported != 0;
}

VectorPath ActiveVectorPath() {
    const int supported = static_cast<int>(SupportedVectorPath());
    const int limit = g_limit.load(std::memory_order_relaxed);
    return static_cast<VectorPath>(limit < supported ? limit : supported);
}

void LimitVectorPath(VectorPath widest) {
    g_limit.store(static_cast<int>(widest), std::memory_order_relaxed);
}
