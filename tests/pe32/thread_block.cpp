/*
 * Gives Windows code the thread data it expects behind %fs. InstallThreadBlock fills a static
 * page, asks Linux for a segment starting there and loads its selector. SetImplicitTlsSlot later
 * changes only the array that the block points to, so images can come and go without touching the
 * segment.
 */
#include "thread_block.h"

#include <asm/ldt.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace {

alignas(4096) uint8_t g_threadBlock[4096];
alignas(16) uint8_t g_processBlock[4096];
void* g_tlsArray[kMaxTlsSlots];

void Put(uint32_t offset, uint32_t value) { std::memcpy(g_threadBlock + offset, &value, 4); }

uint32_t Address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

bool InstallThreadBlock(std::string* error) {
    uint32_t stackMarker = 0;
    Put(0x00, 0xFFFFFFFFu);                                // no exception handler frames
    Put(0x04, (Address(&stackMarker) + 0xFFFFF) & ~0xFFFu);  // stack base, roughly
    Put(0x08, Address(&stackMarker) - (4u << 20));         // stack limit, roughly
    Put(0x18, Address(g_threadBlock));                     // the block's own address
    Put(0x20, 1);                                          // process id
    Put(0x24, 1);                                          // thread id
    Put(0x2C, Address(g_tlsArray));
    Put(0x30, Address(g_processBlock));

    user_desc desc;
    std::memset(&desc, 0, sizeof desc);
    // Entry -1 asks the kernel to pick a free slot and write its number back into desc.
    desc.entry_number = static_cast<unsigned>(-1);
    desc.base_addr = Address(g_threadBlock);
    // The limit is the last valid offset, 4095, not the size.
    desc.limit = sizeof g_threadBlock - 1;
    desc.seg_32bit = 1;
    desc.useable = 1;
    uint16_t selector;
    if (syscall(SYS_set_thread_area, &desc) == 0) {
        // A selector is the entry number times 8 plus privilege level 3: entry 12 gives 99.
        selector = static_cast<uint16_t>(desc.entry_number * 8 + 3);
    } else {
        desc.entry_number = 0;
        if (syscall(SYS_modify_ldt, 1, &desc, sizeof desc) != 0) {
            *error = "neither set_thread_area nor modify_ldt gives a segment for %fs";
            return false;
        }
        selector = 0 * 8 + 4 + 3;  // LDT entry 0, user privilege
    }
    __asm__ __volatile__("movw %0, %%fs" : : "r"(selector));
    // Reading the block's own address back through %fs proves that the segment base is right.
    uint32_t self;
    __asm__ __volatile__("movl %%fs:0x18, %0" : "=r"(self));
    if (self != Address(g_threadBlock)) {
        *error = "%fs:0x18 does not reach the thread block";
        return false;
    }
    return true;
}

void SetImplicitTlsSlot(uint32_t index, void* data) {
    if (index < kMaxTlsSlots) g_tlsArray[index] = data;
}
