/*
 * Turns a PE32 DLL file into a relocated, import-bound image in memory, then answers export and
 * string lookups from that image. MapPe32Image reads the whole file, checks its headers, copies
 * headers and sections to their places, and only then relocates, binds imports and reads the TLS
 * directory. The file buffer is gone once it returns, so the lookups find their directories again
 * through the headers copied to the image base. Table positions are RVAs, offsets from the image
 * base, and become addresses only when the base is added. A failure after mapping unmaps the image
 * before the error is returned.
 */
#include "pe32_image.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The header fields the loader reads, by their offsets in the PE32 optional header.
constexpr uint16_t kMachineI386 = 0x14C;
constexpr uint16_t kOptionalMagicPe32 = 0x10B;
constexpr int kDirectoryExport = 0, kDirectoryImport = 1, kDirectoryResource = 2,
              kDirectoryRelocation = 5, kDirectoryTls = 9;
constexpr uint32_t kResourceString = 6;

template <typename T>
T Read(const uint8_t* at) {
    // Header fields and relocation targets may sit at odd addresses, so the value is copied out
    // instead of read through a cast pointer.
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

struct Directory {
    uint32_t rva, size;
};

// The sections pointer leads into the file buffer given to ParseHeaders, so that buffer must stay
// alive and unchanged while a Headers value is in use.
struct Headers {
    uint32_t imageBase, imageSize, headerSize, entryRva;
    uint16_t sectionCount;
    const uint8_t* sections;  // 40-byte section headers
    Directory directories[16];
};

bool ParseHeaders(const std::vector<uint8_t>& file, Headers* h, std::string* error) {
    if (file.size() < 0x40 || file[0] != 'M' || file[1] != 'Z') return *error = "no MZ header", false;
    const uint32_t pe = Read<uint32_t>(&file[0x3C]);
    if (pe > file.size() - 24 || std::memcmp(&file[pe], "PE\0\0", 4) != 0) return *error = "no PE header", false;
    const uint8_t* coff = &file[pe + 4];
    if (Read<uint16_t>(coff) != kMachineI386) return *error = "not an i386 image", false;
    h->sectionCount = Read<uint16_t>(coff + 2);
    const uint16_t optionalSize = Read<uint16_t>(coff + 16);
    const uint8_t* opt = coff + 20;
    // Demanding 96 + 16 * 8 = 224 bytes of optional header lets all sixteen directories be read
    // below without further checks.
    if (pe + 24 + optionalSize + h->sectionCount * 40u > file.size() || optionalSize < 96 + 16 * 8 ||
        Read<uint16_t>(opt) != kOptionalMagicPe32) {
        return *error = "not a PE32 optional header", false;
    }
    h->entryRva = Read<uint32_t>(opt + 16);
    h->imageBase = Read<uint32_t>(opt + 28);
    h->imageSize = Read<uint32_t>(opt + 56);
    h->headerSize = Read<uint32_t>(opt + 60);
    const uint32_t directoryCount = Read<uint32_t>(opt + 92);
    // Directories past the stated count become empty, so later code can index any of the sixteen:
    // with a count of 10, entries 10 to 15 are {0, 0}.
    for (uint32_t i = 0; i < 16; ++i) {
        h->directories[i] = i < directoryCount ? Directory{Read<uint32_t>(opt + 96 + 8 * i),
                                                           Read<uint32_t>(opt + 100 + 8 * i)}
                                               : Directory{0, 0};
    }
    h->sections = opt + optionalSize;
    if (h->imageSize == 0 || h->headerSize > h->imageSize || h->headerSize > file.size()) {
        return *error = "bad image size", false;
    }
    return true;
}

// True when [rva, rva + size) lies inside the image.
bool Inside(const Pe32Image& image, uint32_t rva, uint32_t size) {
    // Subtracting after the first test avoids the overflow that rva + size could have: in an image
    // of 0x5000, rva 0x4FFE with size 4 fails because only 2 bytes are left.
    return rva <= image.size && size <= image.size - rva;
}

bool ApplyRelocations(Pe32Image* image, Directory relocations, std::string* error) {
    // How far the image moved, in modulo 2^32 arithmetic, so a move downwards works too. Preferred
    // 0x10000000 and mapped 0x40000000 give 0x30000000, and a stored 0x10001234 becomes
    // 0x40001234.
    const uint32_t delta = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(image->base)) - image->preferredBase;
    uint32_t at = relocations.rva;
    const uint32_t end = relocations.rva + relocations.size;
    if (!Inside(*image, at, relocations.size)) return *error = "relocations outside the image", false;
    while (at + 8 <= end) {
        const uint32_t page = Read<uint32_t>(image->base + at);
        const uint32_t blockSize = Read<uint32_t>(image->base + at + 4);
        // A block size below 8 would not cover its own header, and 0 would keep the loop in place
        // for ever.
        if (blockSize < 8 || blockSize > end - at) return *error = "bad relocation block", false;
        for (uint32_t entry = at + 8; entry + 2 <= at + blockSize; entry += 2) {
            const uint16_t word = Read<uint16_t>(image->base + entry);
            // The top four bits are the type and the low twelve the offset in the page: word
            // 0x3010 with page 0x2000 is type 3 at 0x2010.
            const uint32_t type = word >> 12, target = page + (word & 0xFFF);
            if (type == 0) continue;  // padding
            if (type != 3) return *error = "relocation type " + std::to_string(type) + " unsupported", false;
            if (!Inside(*image, target, 4)) return *error = "relocation outside the image", false;
            const uint32_t value = Read<uint32_t>(image->base + target) + delta;
            std::memcpy(image->base + target, &value, 4);
            ++image->relocationsApplied;
        }
        at += blockSize;
    }
    return true;
}

// Returns the text only when its terminator lies inside the image, so callers can use it as a C
// string without running off the mapping; otherwise null.
const char* ImageString(const Pe32Image& image, uint32_t rva) {
    if (!Inside(image, rva, 1)) return nullptr;
    const char* text = reinterpret_cast<const char*>(image.base + rva);
    return std::memchr(text, 0, image.size - rva) != nullptr ? text : nullptr;
}

// Walks the 20-byte import descriptors up to one whose name and bound table are both zero, and
// writes a resolved address over each slot of the bound table, through which the image's code
// makes its calls.
bool BindImports(Pe32Image* image, Directory imports, ImportResolver resolve, std::string* error) {
    for (uint32_t at = imports.rva; Inside(*image, at, 20); at += 20) {
        const uint32_t lookup = Read<uint32_t>(image->base + at);
        const uint32_t nameRva = Read<uint32_t>(image->base + at + 12);
        const uint32_t bound = Read<uint32_t>(image->base + at + 16);
        if (nameRva == 0 && bound == 0) return true;
        const char* dll = ImageString(*image, nameRva);
        if (dll == nullptr) return *error = "bad import name", false;
        for (uint32_t k = 0;; ++k) {
            // Names come from the lookup table, or from the bound table itself when there is none.
            // That works because slot k is read before it is overwritten.
            const uint32_t source = (lookup != 0 ? lookup : bound) + 4 * k;
            if (!Inside(*image, source, 4) || !Inside(*image, bound + 4 * k, 4)) {
                return *error = "import table outside the image", false;
            }
            const uint32_t thunk = Read<uint32_t>(image->base + source);
            if (thunk == 0) break;
            if (thunk & 0x80000000u) return *error = std::string(dll) + ": import by ordinal", false;
            // The thunk is the RVA of a 2-byte hint followed by the name, hence the 2.
            const char* name = ImageString(*image, thunk + 2);
            if (name == nullptr) return *error = "bad import name", false;
            const uint32_t address = resolve(dll, name);
            if (address == 0) return *error = std::string("no replacement for ") + dll + "!" + name, false;
            std::memcpy(image->base + bound + 4 * k, &address, 4);
            ++image->importsBound;
        }
    }
    return *error = "import directory outside the image", false;
}

}  // namespace

bool MapPe32Image(const std::string& path, ImportResolver resolve, Pe32Image* image,
                  std::string* error) {
    // Clearing first leaves the TLS fields at 0 when there is no TLS directory and starts both
    // counters at 0.
    std::memset(image, 0, sizeof *image);
    std::vector<uint8_t> file;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) file.insert(file.end(), chunk, chunk + n);
        std::fclose(f);
    } else {
        return *error = "cannot open " + path, false;
    }
    Headers h;
    if (!ParseHeaders(file, &h, error)) return *error = path + ": " + *error, false;

    // Mapped where the system puts it, never at the preferred base, so relocations are needed.
    void* spot = mmap(nullptr, h.imageSize, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (spot == MAP_FAILED) return *error = "cannot map " + path, false;
    if (reinterpret_cast<uintptr_t>(spot) == h.imageBase) {
        // The second mapping is made while the first is still held, so the system cannot hand out
        // the preferred base again.
        void* other = mmap(nullptr, h.imageSize, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        munmap(spot, h.imageSize);
        if (other == MAP_FAILED) return *error = "cannot map " + path, false;
        spot = other;
    }
    image->base = static_cast<uint8_t*>(spot);
    image->size = h.imageSize;
    image->preferredBase = h.imageBase;
    std::memcpy(image->base, file.data(), h.headerSize);
    for (uint16_t s = 0; s < h.sectionCount; ++s) {
        const uint8_t* section = h.sections + 40 * s;
        const uint32_t virtualSize = Read<uint32_t>(section + 8), rva = Read<uint32_t>(section + 12);
        const uint32_t rawSize = Read<uint32_t>(section + 16), rawOffset = Read<uint32_t>(section + 20);
        // Copies the smaller of the two sizes, or the raw size when the virtual size is 0. With
        // 0x1000 virtual and 0x600 raw, 0x600 bytes are copied and the rest stays zero from the
        // anonymous mapping.
        const uint32_t copied = rawSize < virtualSize || virtualSize == 0 ? rawSize : virtualSize;
        if (!Inside(*image, rva, copied) || rawOffset > file.size() || copied > file.size() - rawOffset) {
            UnmapPe32Image(image);
            return *error = path + ": section outside the image or file", false;
        }
        std::memcpy(image->base + rva, file.data() + rawOffset, copied);
    }

    const Directory relocations = h.directories[kDirectoryRelocation];
    if (relocations.size == 0) {
        UnmapPe32Image(image);
        return *error = path + ": no base relocations", false;
    }
    if (!ApplyRelocations(image, relocations, error) ||
        !BindImports(image, h.directories[kDirectoryImport], resolve, error)) {
        UnmapPe32Image(image);
        return *error = path + ": " + *error, false;
    }
    const uint32_t base = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(image->base));
    image->entryPoint = h.entryRva != 0 ? base + h.entryRva : 0;
    const Directory tls = h.directories[kDirectoryTls];
    if (tls.size != 0) {
        if (!Inside(*image, tls.rva, 24)) {
            UnmapPe32Image(image);
            return *error = path + ": TLS directory outside the image", false;
        }
        // Addresses in the directory are already relocated.
        const uint8_t* d = image->base + tls.rva;
        image->tlsTemplateStart = Read<uint32_t>(d);
        image->tlsTemplateEnd = Read<uint32_t>(d + 4);
        image->tlsIndexSlot = Read<uint32_t>(d + 8);
        image->tlsCallbacks = Read<uint32_t>(d + 12);
        image->tlsZeroFill = Read<uint32_t>(d + 16);
    }
    return true;
}

// Searches the name table from the start, then goes through the ordinal table to the function
// table: a match at name 2 whose ordinal entry is 5 gives function 5. Names need not be sorted.
uint32_t FindPe32Export(const Pe32Image& image, const char* name) {
    const Directory exports{Read<uint32_t>(image.base + Read<uint32_t>(image.base + 0x3C) + 24 + 96),
                            Read<uint32_t>(image.base + Read<uint32_t>(image.base + 0x3C) + 24 + 100)};
    if (exports.size == 0 || !Inside(image, exports.rva, 40)) return 0;
    const uint8_t* d = image.base + exports.rva;
    const uint32_t functionCount = Read<uint32_t>(d + 20), nameCount = Read<uint32_t>(d + 24);
    const uint32_t functions = Read<uint32_t>(d + 28), names = Read<uint32_t>(d + 32);
    const uint32_t ordinals = Read<uint32_t>(d + 36);
    for (uint32_t i = 0; i < nameCount && Inside(image, names + 4 * i, 4) && Inside(image, ordinals + 2 * i, 2); ++i) {
        const char* exported = ImageString(image, Read<uint32_t>(image.base + names + 4 * i));
        if (exported == nullptr || std::strcmp(exported, name) != 0) continue;
        const uint16_t index = Read<uint16_t>(image.base + ordinals + 2 * i);
        if (index >= functionCount || !Inside(image, functions + 4 * index, 4)) return 0;
        const uint32_t rva = Read<uint32_t>(image.base + functions + 4 * index);
        return Inside(image, rva, 1) ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(image.base)) + rva : 0;
    }
    return 0;
}

namespace {

// The resource directory entry with the given id (or the first entry when id is 0); returns
// its offset field, 0 when absent.
uint32_t FindResourceEntry(const Pe32Image& image, uint32_t root, uint32_t directory, uint32_t id) {
    if (!Inside(image, root + directory, 16)) return 0;
    const uint8_t* d = image.base + root + directory;
    // Named entries come first, then those with ids. A set top bit in the returned offset marks a
    // subdirectory, and offsets count from root, not from the image base.
    const uint32_t count = Read<uint16_t>(d + 12) + Read<uint16_t>(d + 14);
    for (uint32_t i = 0; i < count && Inside(image, root + directory + 16 + 8 * i, 8); ++i) {
        const uint8_t* entry = d + 16 + 8 * i;
        if (id == 0 || Read<uint32_t>(entry) == id) return Read<uint32_t>(entry + 4);
    }
    return 0;
}

}  // namespace

int32_t LoadPe32String(const Pe32Image& image, uint32_t id, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    const uint32_t peHeader = Read<uint32_t>(image.base + 0x3C);
    const uint32_t root = Read<uint32_t>(image.base + peHeader + 24 + 96 + 8 * kDirectoryResource);
    if (root == 0) return 0;
    const uint32_t type = FindResourceEntry(image, root, 0, kResourceString);
    if (!(type & 0x80000000u)) return 0;
    // Strings are stored in blocks of sixteen numbered from 1: id 37 is in block (37 >> 4) + 1 =
    // 3, at place 37 & 15 = 5.
    const uint32_t block = FindResourceEntry(image, root, type & 0x7FFFFFFF, (id >> 4) + 1);
    if (!(block & 0x80000000u)) return 0;
    const uint32_t language = FindResourceEntry(image, root, block & 0x7FFFFFFF, 0);
    if (language == 0 || (language & 0x80000000u) || !Inside(image, root + language, 16)) return 0;
    const uint32_t dataRva = Read<uint32_t>(image.base + root + language);
    const uint32_t dataSize = Read<uint32_t>(image.base + root + language + 4);
    if (!Inside(image, dataRva, dataSize)) return 0;
    // Sixteen strings, each a UTF-16 length followed by that many characters.
    uint32_t at = 0;
    // Skips the strings before the wanted one; an unused place has length 0 and takes just its 2
    // length bytes.
    for (uint32_t k = 0; k < (id & 15); ++k) {
        if (at + 2 > dataSize) return 0;
        at += 2 + 2 * Read<uint16_t>(image.base + dataRva + at);
    }
    if (at + 2 > dataSize) return 0;
    const uint32_t length = Read<uint16_t>(image.base + dataRva + at);
    if (at + 2 + 2 * length > dataSize) return 0;
    int32_t copied = 0;
    // Stops at size - 1 to keep room for the terminator; units of 256 and above become '?'.
    for (; copied < static_cast<int32_t>(length) && copied < size - 1; ++copied) {
        const uint16_t unit = Read<uint16_t>(image.base + dataRva + at + 2 + 2 * copied);
        buffer[copied] = static_cast<char>(unit < 256 ? unit : '?');
    }
    buffer[copied] = '\0';
    return copied;
}

void UnmapPe32Image(Pe32Image* image) {
    if (image->base != nullptr) munmap(image->base, image->size);
    // With base cleared, a second call does nothing.
    image->base = nullptr;
}
