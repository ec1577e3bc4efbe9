#include "library_exports.h"

#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

// Sections larger than this are not read: no plug-in's symbol table comes near.
constexpr uint64_t kMaxSectionBytes = 64u << 20;

bool ReadAt(std::ifstream& file, uint64_t offset, void* into, uint64_t size) {
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(static_cast<char*>(into), static_cast<std::streamsize>(size));
    return static_cast<uint64_t>(file.gcount()) == size;
}

bool ReadSection(std::ifstream& file, uint64_t offset, uint64_t size, std::vector<char>* bytes) {
    if (size > kMaxSectionBytes) return false;
    bytes->resize(size);
    return ReadAt(file, offset, bytes->data(), size);
}

template <typename Ehdr, typename Shdr, typename Sym>
bool DefinesAll(std::ifstream& file, std::vector<std::string> names) {
    Ehdr header;
    if (!ReadAt(file, 0, &header, sizeof header) || header.e_type != ET_DYN ||
        header.e_shentsize != sizeof(Shdr) || header.e_shnum == 0) {
        return false;
    }
    std::vector<Shdr> sections(header.e_shnum);
    if (!ReadAt(file, header.e_shoff, sections.data(), sizeof(Shdr) * sections.size())) return false;
    for (const Shdr& section : sections) {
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
        for (size_t at = 0; at + sizeof(Sym) <= symbols.size(); at += sizeof(Sym)) {
            Sym symbol;
            std::memcpy(&symbol, symbols.data() + at, sizeof symbol);
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= text.size()) continue;
            const std::string name(text.data() + symbol.st_name);
            names.erase(std::remove(names.begin(), names.end(), name), names.end());
        }
    }
    return names.empty();
}

}  // namespace

bool ExportsAll(const std::string& path, const std::vector<std::string>& names) {
    std::ifstream file(path, std::ios::binary);
    unsigned char ident[EI_NIDENT];
    if (!file || !ReadAt(file, 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) {
        return false;
    }
    const uint16_t probe = 1;
    const bool little = *reinterpret_cast<const uint8_t*>(&probe) == 1;
    if (ident[EI_DATA] != (little ? ELFDATA2LSB : ELFDATA2MSB)) return false;
    if (ident[EI_CLASS] == ELFCLASS64) return DefinesAll<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(file, names);
    if (ident[EI_CLASS] == ELFCLASS32) return DefinesAll<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(file, names);
    return false;
}
