// The loader's own versions of what the plug-ins import from kernel32, user32 and msvcrt:
// what the C runtime's start-up and the frame path need, single-threaded. Every other import
// is bound to a stub that stops the program naming the function, so a frame path that starts
// to need something new shows at once.
#pragma once

#include <cstdint>

#include "pe32_image.h"

// ImportResolver for MapPe32Image.
uint32_t ResolveWin32Import(const char* dll, const char* name);

// Lets GetProcAddress, GetModuleHandle and LoadStringA see a mapped image (module handle =
// its base address).
void RegisterLoadedImage(const Pe32Image* image);
void ForgetLoadedImage(const Pe32Image* image);

// What the loaded code holds now: heap blocks from malloc/calloc/realloc and their bytes,
// semaphores and other handles, TLS indexes, critical sections initialised and not deleted.
struct Win32Holdings {
    int64_t heapBlocks, heapBytes, handles, tlsIndexes, criticalSections;
};
Win32Holdings CurrentWin32Holdings();
