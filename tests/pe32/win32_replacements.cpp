/*
 * Provides Windows functions that loaded images import, written as Linux functions with the
 * matching calling convention. ResolveWin32Import looks in kReplacements first and otherwise
 * builds a stub that ends the program with the function's name when called, so a missing function
 * matters only if it is used. Heap blocks, handles and the like are counted in g_holdings as they
 * are taken and given back. Module handles are image bases, so an image must be registered before
 * its code asks about itself. The code assumes a single thread: locks do nothing and waits succeed
 * at once.
 */
#include "win32_replacements.h"

#include <strings.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define STDCALL __attribute__((stdcall))

namespace {

Win32Holdings g_holdings;
// Pointers to the callers' own Pe32Image objects, not copies; a null entry is free.
const Pe32Image* g_images[8];
uint32_t g_lastError;
int g_errno;
int g_mbCurMax = 1;
uint8_t g_iob[20 * 32];
void* g_tlsValues[64];
bool g_tlsUsed[64];

uint32_t Address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

const Pe32Image* ImageOf(uint32_t handle) {
    for (const Pe32Image* image : g_images) {
        if (image != nullptr && Address(image->base) == handle) return image;
    }
    return nullptr;
}

// ---- heap: blocks only 8-byte aligned (all 32-bit msvcrt promises), never 16 ----
// Each block has a 16-byte header before it: the system block, the size, and a tag.
constexpr uint32_t kBlockTag = 0x8B10C4ED;

struct BlockHeader {
    void* system;
    uint32_t size;
    uint32_t tag;
    uint32_t unused;
};

void* HeapAllocate(uint32_t size) {
    // The extra 16 bytes leave room for the shift below, which is at most 15.
    uint8_t* system = static_cast<uint8_t*>(std::malloc(size + sizeof(BlockHeader) + 16));
    if (system == nullptr) return nullptr;
    // The user block starts at 8 modulo 16.
    uint8_t* user = system + sizeof(BlockHeader);
    // An address ending in 0 moves up by 8, one ending in 8 stays, and one ending in C moves by (8
    // - 12) & 15 = 12, which again ends in 8.
    user += (8 - (Address(user) & 15)) & 15;
    BlockHeader header{system, size, kBlockTag, 0};
    std::memcpy(user - sizeof header, &header, sizeof header);
    ++g_holdings.heapBlocks;
    g_holdings.heapBytes += size;
    return user;
}

// Copies the header out of the 16 bytes before the block. A pointer without the tag ends the
// program, as its system pointer and size could not be used.
BlockHeader HeaderOf(void* block) {
    BlockHeader header;
    std::memcpy(&header, static_cast<uint8_t*>(block) - sizeof header, sizeof header);
    if (header.tag != kBlockTag) {
        std::fprintf(stderr, "pe32: free or realloc of a block the heap did not hand out\n");
        std::exit(3);
    }
    return header;
}

void HeapFree(void* block) {
    if (block == nullptr) return;
    const BlockHeader header = HeaderOf(block);
    // Overwrites the tag, so the freed block no longer passes for a live one in HeaderOf.
    std::memset(static_cast<uint8_t*>(block) - sizeof header, 0xDD, sizeof header);
    --g_holdings.heapBlocks;
    g_holdings.heapBytes -= header.size;
    // The pointer from malloc must be given back, not the shifted one.
    std::free(header.system);
}

void* CDECL_malloc(uint32_t size) { return HeapAllocate(size); }
void* CDECL_calloc(uint32_t count, uint32_t size) {
    // The product is taken in 64 bits: 0x10000 times 0x10000 would wrap to 0 in 32 bits, but here
    // it exceeds the limit and gives null.
    const uint64_t bytes = static_cast<uint64_t>(count) * size;
    if (bytes > 0x7FFFFFFF) return nullptr;
    void* block = HeapAllocate(static_cast<uint32_t>(bytes));
    if (block != nullptr) std::memset(block, 0, static_cast<size_t>(bytes));
    return block;
}
void* CDECL_realloc(void* block, uint32_t size) {
    if (block == nullptr) return HeapAllocate(size);
    if (size == 0) {
        HeapFree(block);
        return nullptr;
    }
    const BlockHeader header = HeaderOf(block);
    // A new block is taken even when shrinking, so the old one stays valid if this fails. Going
    // from 100 to 40 bytes copies 40; going from 40 to 100 also copies 40 and leaves the rest
    // unset.
    void* moved = HeapAllocate(size);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, block, header.size < size ? header.size : size);
    HeapFree(block);
    return moved;
}
void CDECL_free(void* block) { HeapFree(block); }
void* CDECL_memcpy(void* to, const void* from, uint32_t n) { return std::memcpy(to, from, n); }
void* CDECL_memmove(void* to, const void* from, uint32_t n) { return std::memmove(to, from, n); }
void* CDECL_memset(void* to, int value, uint32_t n) { return std::memset(to, value, n); }
uint32_t CDECL_strlen(const char* s) { return std::strlen(s); }
int CDECL_strcmp(const char* a, const char* b) { return std::strcmp(a, b); }
int CDECL_strncmp(const char* a, const char* b, uint32_t n) { return std::strncmp(a, b, n); }
const char* CDECL_strchr(const char* s, int c) { return std::strchr(s, c); }
int CDECL_atoi(const char* s) { return std::atoi(s); }
// Windows wide characters have 16 bits but Linux wchar_t has 32, so the C library's wcslen cannot
// be used.
uint32_t CDECL_wcslen(const uint16_t* s) {
    uint32_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}
int* CDECL__errno() { return &g_errno; }
void CDECL__lock(int) {}
void CDECL__unlock(int) {}
void CDECL___setusermatherr(void*) {}
// Calls each function of a table of void (*)(void), as the start-up does for constructors.
void CDECL__initterm(void (**first)(), void (**last)()) {
    for (; first < last; ++first) {
        if (*first != nullptr) (*first)();
    }
}

// ---- kernel32 (stdcall) ----
struct CriticalSection {
    // Six words, 24 bytes, is the size of the 32-bit Windows structure; clearing more would
    // overwrite what follows it in the caller's memory.
    uint32_t words[6];
};

STDCALL uint32_t K_GetLastError() { return g_lastError; }
STDCALL void K_SetLastError(uint32_t error) { g_lastError = error; }
STDCALL uint32_t K_GetCurrentThreadId() { return 1; }
STDCALL void K_Sleep(uint32_t) {}
STDCALL void K_InitializeCriticalSection(CriticalSection* section) {
    std::memset(section, 0, sizeof *section);
    ++g_holdings.criticalSections;
}
STDCALL void K_DeleteCriticalSection(CriticalSection*) { --g_holdings.criticalSections; }
STDCALL void K_EnterCriticalSection(CriticalSection*) {}
STDCALL void K_LeaveCriticalSection(CriticalSection*) {}
STDCALL uint32_t K_TlsAlloc() {
    for (uint32_t i = 0; i < 64; ++i) {
        if (!g_tlsUsed[i]) {
            g_tlsUsed[i] = true;
            // A reused index must not show the value its former owner left.
            g_tlsValues[i] = nullptr;
            ++g_holdings.tlsIndexes;
            return i;
        }
    }
    return 0xFFFFFFFFu;
}
STDCALL int K_TlsFree(uint32_t index) {
    if (index >= 64 || !g_tlsUsed[index]) return 0;
    g_tlsUsed[index] = false;
    --g_holdings.tlsIndexes;
    return 1;
}
STDCALL void* K_TlsGetValue(uint32_t index) {
    // Null is also a valid stored value, so callers tell it from a failure by the last error,
    // which is cleared here.
    g_lastError = 0;
    return index < 64 ? g_tlsValues[index] : nullptr;
}
STDCALL int K_TlsSetValue(uint32_t index, void* value) {
    if (index >= 64 || !g_tlsUsed[index]) return 0;
    g_tlsValues[index] = value;
    return 1;
}
// Semaphores: single-threaded, a wait always succeeds; only their number is kept.
constexpr uint32_t kFirstHandle = 0x1000;
uint32_t g_nextHandle = kFirstHandle;
STDCALL uint32_t K_CreateSemaphoreW(void*, int32_t, int32_t, const uint16_t*) {
    ++g_holdings.handles;
    // Handles start at 0x1004 and go up by 4, so CloseHandle can reject values outside the range
    // handed out.
    return g_nextHandle += 4;
}
STDCALL int K_ReleaseSemaphore(uint32_t, int32_t, int32_t* previous) {
    if (previous != nullptr) *previous = 0;
    return 1;
}
STDCALL uint32_t K_WaitForSingleObject(uint32_t, uint32_t) { return 0; }
STDCALL int K_CloseHandle(uint32_t handle) {
    if (handle <= kFirstHandle || handle > g_nextHandle) return 0;
    --g_holdings.handles;
    return 1;
}
// No other DLL is there to be found: libgcc asks for its shared twin and uses its own code.
STDCALL uint32_t K_GetModuleHandleA(const char*) { return 0; }
STDCALL uint32_t K_GetModuleHandleW(const uint16_t*) { return 0; }
STDCALL uint32_t K_LoadLibraryA(const char*) { return 0; }
STDCALL int K_FreeLibrary(uint32_t) { return 1; }
STDCALL uint32_t K_GetProcAddress(uint32_t module, const char* name) {
    const Pe32Image* image = ImageOf(module);
    // A name value up to 0xFFFF is an ordinal in Windows, not a pointer, and is answered with 0.
    return image != nullptr && Address(name) > 0xFFFF ? FindPe32Export(*image, name) : 0;
}
// The whole image is mapped readable, writable and executable.
struct MemoryInformation {
    uint32_t base, allocationBase, allocationProtect, regionSize, state, protect, type;
};
STDCALL uint32_t K_VirtualQuery(uint32_t address, MemoryInformation* info, uint32_t size) {
    if (size < sizeof *info) return 0;
    uint32_t allocation = 0;
    for (const Pe32Image* image : g_images) {
        // The unsigned subtraction tests both ends at once: an address below the base wraps to a
        // huge number and fails.
        if (image != nullptr && address - Address(image->base) < image->size) allocation = Address(image->base);
    }
    *info = MemoryInformation{address & ~0xFFFu, allocation, 0x40, 0x1000, 0x1000, 0x40, 0x1000000};
    return sizeof *info;
}
STDCALL int K_VirtualProtect(uint32_t, uint32_t, uint32_t, uint32_t* oldProtect) {
    if (oldProtect != nullptr) *oldProtect = 0x40;
    return 1;
}

// ---- user32 ----
STDCALL int U_LoadStringA(uint32_t module, uint32_t id, char* buffer, int32_t size) {
    const Pe32Image* image = ImageOf(module);
    // An unknown module gives an empty string and a length of 0.
    if (image == nullptr) {
        if (buffer != nullptr && size > 0) buffer[0] = '\0';
        return 0;
    }
    return LoadPe32String(*image, id, buffer, size);
}

struct Replacement {
    const char* dll;
    const char* name;
    uint32_t address;
};

// The name is used twice: as text for the lookup and pasted to the prefix for the address, so
// malloc leads to CDECL_malloc and not to the C library's own.
#define FN(dll, prefix, name) {dll, #name, Address(reinterpret_cast<const void*>(&prefix##name))}
// For __mb_cur_max and _iob the image imports data, so the table holds the variable's address.
const Replacement kReplacements[] = {
    FN("msvcrt.dll", CDECL_, malloc), FN("msvcrt.dll", CDECL_, calloc),
    FN("msvcrt.dll", CDECL_, realloc), FN("msvcrt.dll", CDECL_, free),
    FN("msvcrt.dll", CDECL_, memcpy), FN("msvcrt.dll", CDECL_, memmove),
    FN("msvcrt.dll", CDECL_, memset), FN("msvcrt.dll", CDECL_, strlen),
    FN("msvcrt.dll", CDECL_, strcmp), FN("msvcrt.dll", CDECL_, strncmp),
    FN("msvcrt.dll", CDECL_, strchr), FN("msvcrt.dll", CDECL_, atoi),
    FN("msvcrt.dll", CDECL_, wcslen), FN("msvcrt.dll", CDECL_, _errno),
    FN("msvcrt.dll", CDECL_, _lock), FN("msvcrt.dll", CDECL_, _unlock),
    FN("msvcrt.dll", CDECL_, __setusermatherr), FN("msvcrt.dll", CDECL_, _initterm),
    {"msvcrt.dll", "__mb_cur_max", Address(&g_mbCurMax)},
    {"msvcrt.dll", "_iob", Address(g_iob)},
    FN("kernel32.dll", K_, GetLastError), FN("kernel32.dll", K_, SetLastError),
    FN("kernel32.dll", K_, GetCurrentThreadId), FN("kernel32.dll", K_, Sleep),
    FN("kernel32.dll", K_, InitializeCriticalSection), FN("kernel32.dll", K_, DeleteCriticalSection),
    FN("kernel32.dll", K_, EnterCriticalSection), FN("kernel32.dll", K_, LeaveCriticalSection),
    FN("kernel32.dll", K_, TlsAlloc), FN("kernel32.dll", K_, TlsFree),
    FN("kernel32.dll", K_, TlsGetValue), FN("kernel32.dll", K_, TlsSetValue),
    FN("kernel32.dll", K_, CreateSemaphoreW), FN("kernel32.dll", K_, ReleaseSemaphore),
    FN("kernel32.dll", K_, WaitForSingleObject), FN("kernel32.dll", K_, CloseHandle),
    FN("kernel32.dll", K_, GetModuleHandleA), FN("kernel32.dll", K_, GetModuleHandleW),
    FN("kernel32.dll", K_, LoadLibraryA), FN("kernel32.dll", K_, FreeLibrary),
    FN("kernel32.dll", K_, GetProcAddress), FN("kernel32.dll", K_, VirtualQuery),
    FN("kernel32.dll", K_, VirtualProtect),
    FN("user32.dll", U_, LoadStringA),
};
#undef FN

// ---- stubs for everything else: each pushes its number and calls StopAtImport ----
constexpr uint32_t kMaxStubs = 256;
struct StubName {
    char text[96];
};
StubName g_stubNames[kMaxStubs];
uint32_t g_stubCount;
uint8_t* g_stubCode;

extern "C" void StopAtImport(uint32_t index) {
    std::fflush(stdout);
    std::fprintf(stderr, "pe32: the plug-in called %s, which this loader does not provide\n",
                 index < kMaxStubs ? g_stubNames[index].text : "?");
    std::exit(3);
}

uint32_t MakeStub(const char* dll, const char* name) {
    if (g_stubCode == nullptr) {
        void* page = mmap(nullptr, kMaxStubs * 16, PROT_READ | PROT_WRITE | PROT_EXEC,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) return 0;
        g_stubCode = static_cast<uint8_t*>(page);
    }
    char text[sizeof(StubName::text)];
    std::snprintf(text, sizeof text, "%s!%s", dll, name);
    for (uint32_t k = 0; k < g_stubCount; ++k) {  // one stub per name, however often it is loaded
        if (std::strcmp(g_stubNames[k].text, text) == 0) return Address(g_stubCode + 16 * k);
    }
    // The 0 makes BindImports refuse the image.
    if (g_stubCount == kMaxStubs) return 0;
    const uint32_t index = g_stubCount++;
    std::memcpy(g_stubNames[index].text, text, sizeof text);
    uint8_t* code = g_stubCode + 16 * index;
    const uint32_t handler = Address(reinterpret_cast<const void*>(&StopAtImport));
    // The stub takes 12 of its 16 bytes: push (5), mov (5) and call (2). The call puts the return
    // address on top of the pushed index, so StopAtImport finds the index as its first argument.
    // That function exits the program, so no code is needed after the call.
    code[0] = 0x68;  // push index
    std::memcpy(code + 1, &index, 4);
    code[5] = 0xB8;  // mov eax, handler
    std::memcpy(code + 6, &handler, 4);
    code[10] = 0xFF;  // call eax
    code[11] = 0xD0;
    return Address(code);
}

}  // namespace

uint32_t ResolveWin32Import(const char* dll, const char* name) {
    for (const Replacement& r : kReplacements) {
        // DLL names are compared without regard to case, as Windows does; function names must
        // match exactly.
        if (strcasecmp(r.dll, dll) == 0 && std::strcmp(r.name, name) == 0) return r.address;
    }
    return MakeStub(dll, name);
}

void RegisterLoadedImage(const Pe32Image* image) {
    for (const Pe32Image*& slot : g_images) {
        if (slot == nullptr) {
            slot = image;
            return;
        }
    }
}

void ForgetLoadedImage(const Pe32Image* image) {
    for (const Pe32Image*& slot : g_images) {
        if (slot == image) slot = nullptr;
    }
}

// Returns a copy, so a caller can keep one from before a run and compare it with a later one.
Win32Holdings CurrentWin32Holdings() { return g_holdings; }
