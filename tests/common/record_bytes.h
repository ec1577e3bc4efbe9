// Byte-level helpers for tests of host records and settings.
#pragma once

#include <cstdint>
#include <cstring>

inline uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// A record whose every byte is the given value.
template <typename Record>
Record FilledRecord(uint8_t byte) {
    Record record;
    std::memset(&record, byte, sizeof record);
    return record;
}
