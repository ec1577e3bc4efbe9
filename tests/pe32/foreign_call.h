// Calls into the loaded Windows code: with the stack pointer skewed by a chosen number of
// bytes from 16-byte alignment (Windows promises only 4), and with a check that the callee
// kept the registers the calling conventions make it keep (ebx, esi, edi, ebp, and the stack
// pointer for cdecl). Works for cdecl and stdcall callees alike.
#pragma once

#include <cstdint>

// Calls function(args[0], ..., args[count - 1]) with the stack pointer at the call
// instruction equal to skew modulo 16 (skew 0, 4, 8 or 12). Returns eax. *registersKept
// becomes false when the callee changed ebx, esi or edi (ebp is the frame it returns
// through; a changed ebp does not return here).
uint32_t CallForeign(uint32_t function, const uint32_t* args, uint32_t count, uint32_t skew,
                     bool* registersKept);
