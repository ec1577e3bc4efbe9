// The conditions a Windows host may call the plug-in's exports in, which the loader applies
// to every call: the stack pointer skewed by 0, 4, 8 or 12 bytes from 16-byte alignment (in
// turn, call by call) and one floating-point state for the whole run. Each call is checked
// to hand the host its floating-point state back, leave the x87 register stack empty and keep
// the registers it must keep.
#pragma once

#include <cstdint>
#include <string>

// Selects the floating-point state: 0 is the C runtime's default (x87 53-bit precision,
// MXCSR 0x1F80), k the k-th entry of kHostFpuStates. False for an unknown index.
bool SelectHostState(int index, std::string* error);

// The selected state's name.
const char* HostStateName();

// Calls a cdecl export in the selected conditions; stops the program (exit 4, the reason on
// stderr) when the call breaks one of the checks.
uint32_t CallExportAsHost(uint32_t function, const uint32_t* args, uint32_t count,
                          const char* exportName);
