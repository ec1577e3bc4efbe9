// SHA-256 of a byte sequence, fed in pieces; gives the same digest on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Sha256 {
    uint32_t state[8];
    uint8_t block[64];
    uint32_t blockLength;  // bytes waiting in block
    uint64_t totalLength;  // bytes fed so far
};

void Sha256Begin(Sha256* hash);
void Sha256Add(Sha256* hash, const void* data, size_t size);
// Finishes the hash and returns the digest as 64 lowercase hexadecimal digits.
std::string Sha256Finish(Sha256* hash);

// The digest of one buffer, as 64 lowercase hexadecimal digits.
std::string Sha256Hex(const void* data, size_t size);
