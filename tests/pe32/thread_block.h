// The Windows thread block the loaded code reaches through %fs: its own address at 0x18, the
// exception list at 0 (none), the stack bounds and the thread-local storage array at 0x2C.
// glibc keeps its own thread pointer in %gs on i386, so %fs is free for it.
#pragma once

#include <cstdint>
#include <string>

constexpr int kMaxTlsSlots = 64;

// Builds the block and points %fs at it (set_thread_area, modify_ldt as fallback).
bool InstallThreadBlock(std::string* error);

// The TLS array of the thread block: slot index holds the image's TLS data block.
void SetImplicitTlsSlot(uint32_t index, void* data);
