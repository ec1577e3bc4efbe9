// What each plug-in must give the host, written out by hand as a literal reference: the bytes of
// its default record and the settings span of its info record. One file per effect of the build's
// list (literals_<key>.cpp), found by effect key.
#pragma once

#include <cstddef>
#include <cstdint>

// A field of the expected record: width 1 or 4 bytes, little-endian.
struct LiteralField {
    size_t offset;
    int width;
    uint32_t value;
};

struct PluginLiterals {
    size_t recordSize;
    const LiteralField* defaultFields;  // bytes not listed (padding) keep the host's bytes
    size_t defaultFieldCount;
    uint32_t settingsSpan;  // the info record's word at offset 260: the record size plus 40
};

#define PLUGIN_LITERALS_DECLARATION(name) extern const PluginLiterals kLiterals_##name;

// The literals of the effect with this key; null (and a test failure) when it has none.
const PluginLiterals* LiteralsOf(const char* key);
