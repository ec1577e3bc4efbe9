// Tests that run code with little address space left: whether the build is sanitized (its
// sanitizer reserves address space of its own, so such tests skip), and the limit itself.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kUnderAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// Caps this process's address space at what it maps now plus room bytes (for a child process
// of a death test: the cap stays).
inline void LimitAddressSpace(uint64_t room) {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    const rlim_t bytes = static_cast<rlim_t>(pages) * 4096 + static_cast<rlim_t>(room);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
}
