/*
 * Calls a 32-bit function at a chosen stack alignment and reports whether it kept ebx, esi and
 * edi. The assembly restores the stack from ebp, so it does not matter whether caller or callee
 * removes the arguments.
 */
#include "foreign_call.h"

// cdecl: pe32_call_skewed(function, args, count, skew) -> eax; sets pe32_registers_changed to
// 1 when ebx, esi or edi came back changed.
extern "C" uint32_t pe32_call_skewed(uint32_t function, const uint32_t* args, uint32_t count,
                                     uint32_t skew);
extern "C" {
// Shared by all calls, so calls must not overlap.
uint32_t pe32_registers_changed;
}

// With count 3 and skew 12, (12 + 12) mod 16 is 8; 64 - 8 + 12 = 68 bytes below the boundary
// leaves the stack pointer at 12 mod 16.
__asm__(R"(
    .text
    .globl pe32_call_skewed
    .type pe32_call_skewed, @function
pe32_call_skewed:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    # Stack pointer before the arguments: 64 bytes below a 16-byte boundary, plus
    # (skew + 4 * count) mod 16, so that after the pushes it is skew mod 16.
    movl 16(%ebp), %ecx
    movl %ecx, %eax
    shll $2, %eax
    addl 20(%ebp), %eax
    andl $15, %eax
    andl $-16, %esp
    subl $64, %esp
    addl %eax, %esp
    movl 12(%ebp), %edx
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%edx,%ecx,4)
    jmp 1b
2:  movl 8(%ebp), %eax
    # Recognisable values in the registers the callee must keep.
    movl $0x5EB0C0DE, %ebx
    movl $0x51EC0DE5, %esi
    movl $0xD1C0DE57, %edi
    cld
    call *%eax
    cmpl $0x5EB0C0DE, %ebx
    jne 3f
    cmpl $0x51EC0DE5, %esi
    jne 3f
    cmpl $0xD1C0DE57, %edi
    jne 3f
    jmp 4f
3:  movl $1, pe32_registers_changed
4:  leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
    .size pe32_call_skewed, .-pe32_call_skewed
)");

uint32_t CallForeign(uint32_t function, const uint32_t* args, uint32_t count, uint32_t skew,
                     bool* registersKept) {
    // The assembly only ever sets the flag, so it is cleared first.
    pe32_registers_changed = 0;
    const uint32_t result = pe32_call_skewed(function, args, count, skew & 15);
    if (registersKept != nullptr) *registersKept = pe32_registers_changed == 0;
    return result;
}
