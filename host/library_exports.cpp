/*
 * Decides from a library's bytes alone whether it defines a set of functions. The file is opened,
 * checked to be a regular ELF file of the host's byte order, and passed to a template instantiated
 * for the 32-bit or 64-bit structures. That walks the section headers to the dynamic symbols and
 * strikes each name it finds off the wanted list. Sizes and indexes come from the file, so they
 * are checked before use, and a failed read gives false.
 */
#include "library_exports.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Sections larger than this are not read: no plug-in's symbol table comes near.
constexpr uint64_t kMaxSectionBytes = 64u << 20;

// pread may return fewer bytes than asked, so it repeats until size is used up. End of file before
// that counts as failure, as does an error.
bool ReadAt(int file, uint64_t offset, void* into, uint64_t size) {
    auto* bytes = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t count = pread(file, bytes, size, static_cast<off_t>(offset));
        if (count <= 0) return false;
        bytes += count;
        offset += static_cast<uint64_t>(count);
        size -= static_cast<uint64_t>(count);
    }
    return true;
}

// The size is the file's own claim, so the limit comes before the resize that would allocate it.
bool ReadSection(int file, uint64_t offset, uint64_t size, std::vector<char>* bytes) {
    if (size > kMaxSectionBytes) return false;
    bytes->resize(size);
    return ReadAt(file, offset, bytes->data(), size);
}

template <typename Sym>
unsigned char SymbolType(const Sym& symbol) {
    return symbol.st_info & 0xf;  // ELF32_ST_TYPE and ELF64_ST_TYPE alike
}

// names is a copy on purpose: found names are erased from it, and an empty list at the end means
// success. An empty request is thus met by any file that passes the header checks.
template <typename Ehdr, typename Shdr, typename Sym>
bool DefinesAll(int file, std::vector<std::string> names) {
    Ehdr header;
    if (!ReadAt(file, 0, &header, sizeof header) || header.e_type != ET_DYN ||
        header.e_shentsize != sizeof(Shdr) || header.e_shnum == 0) {
        return false;
    }
    std::vector<Shdr> sections(header.e_shnum);
    if (!ReadAt(file, header.e_shoff, sections.data(), sizeof(Shdr) * sections.size())) return false;
    for (const Shdr& section : sections) {
        // sh_link is the index of the string table holding this symbol table's names, so it must
        // lie within sections.
        if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size() ||
            section.sh_entsize != sizeof(Sym)) {
            continue;
        }
        const Shdr& strings = sections[section.sh_link];
        std::vector<char> symbols, text;
        if (!ReadSection(file, section.sh_offset, section.sh_size, &symbols) ||
            !ReadSection(file, strings.sh_offset, strings.sh_size, &text)) {
            return false;
        }
        text.push_back('\0');  // a last name runs no further than the table
        // Only whole entries are read: with 24-byte symbols, a 50-byte table gives those at 0 and
        // 24, and stops at 48.
        for (size_t at = 0; at + sizeof(Sym) <= symbols.size(); at += sizeof(Sym)) {
            Sym symbol;
            std::memcpy(&symbol, symbols.data() + at, sizeof symbol);
            // Undefined symbols are imports, which the library needs rather than offers.
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= text.size()) continue;
            // A function, in a section of code: a variable of that name is no export to call.
            if (SymbolType(symbol) != STT_FUNC || symbol.st_shndx >= sections.size() ||
                (sections[symbol.st_shndx].sh_flags & SHF_EXECINSTR) == 0) {
                continue;
            }
            const std::string name(text.data() + symbol.st_name);
            // Removes every copy, so a name listed twice in the request is satisfied by one
            // symbol.
            names.erase(std::remove(names.begin(), names.end(), name), names.end());
        }
    }
    return names.empty();
}

bool FileDefinesAll(int file, const std::vector<std::string>& names) {
    struct stat status;
    unsigned char ident[EI_NIDENT];
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode) ||
        !ReadAt(file, 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) {
        return false;
    }
    const uint16_t probe = 1;
    // The first byte in memory of the 16-bit value 1 is 1 on a little-endian machine and 0 on a
    // big-endian one.
    const bool little = *reinterpret_cast<const uint8_t*>(&probe) == 1;
    if (ident[EI_DATA] != (little ? ELFDATA2LSB : ELFDATA2MSB)) return false;
    if (ident[EI_CLASS] == ELFCLASS64) return DefinesAll<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(file, names);
    if (ident[EI_CLASS] == ELFCLASS32) return DefinesAll<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(file, names);
    return false;
}

}  // namespace

bool ExportsAll(const std::string& path, const std::vector<std::string>& names) {
    // Opened without waiting, so a pipe or device under a library's name is passed over at once.
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0) return false;
    const bool found = FileDefinesAll(file, names);
    close(file);
    return found;
}
