// A small loader for 32-bit Windows DLLs, for running the shipped plug-ins inside a 32-bit
// Linux test program (under qemu-i386). It maps the image away from its preferred base,
// applies the base relocations, binds every import through a resolver, gives the image its
// thread-local storage slot, and runs the TLS callbacks and the entry point.
#pragma once

#include <cstdint>
#include <string>

// Resolves one import: the address to bind, or 0 when the name is unknown.
using ImportResolver = uint32_t (*)(const char* dll, const char* name);

struct Pe32Image {
    uint8_t* base;           // where the image is mapped
    uint32_t size;           // SizeOfImage
    uint32_t preferredBase;  // ImageBase from the header
    uint32_t entryPoint;     // address, 0 when none
    uint32_t tlsCallbacks;   // address of the zero-terminated callback list, 0 when none
    uint32_t tlsIndexSlot;   // address where the image reads its TLS index, 0 when none
    uint32_t tlsTemplateStart, tlsTemplateEnd, tlsZeroFill;
    uint32_t relocationsApplied;
    uint32_t importsBound;
};

// Maps the file at path; false with a message in error on any malformed or unsupported part.
bool MapPe32Image(const std::string& path, ImportResolver resolve, Pe32Image* image,
                  std::string* error);

// The address of the named export, 0 when there is none.
uint32_t FindPe32Export(const Pe32Image& image, const char* name);

// Reads string table entry id of the image's resources (RT_STRING, first language) into
// buffer as 8-bit characters, like LoadStringA; returns the characters copied, 0 when absent.
int32_t LoadPe32String(const Pe32Image& image, uint32_t id, char* buffer, int32_t size);

// Releases the mapping.
void UnmapPe32Image(Pe32Image* image);
