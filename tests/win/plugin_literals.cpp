/*
 * Expands EFFECT_KEY_LIST twice, first to declare each effect's literals and then to build a chain
 * of key comparisons that returns their address.
 */
#include "plugin_literals.h"

#include <gtest/gtest.h>

#include <cstring>

#include "effect_list.h"

EFFECT_KEY_LIST(PLUGIN_LITERALS_DECLARATION)

const PluginLiterals* LiteralsOf(const char* key) {
#define PLUGIN_LITERALS_MATCH(name) \
    if (std::strcmp(key, #name) == 0) return &kLiterals_##name;
    EFFECT_KEY_LIST(PLUGIN_LITERALS_MATCH)
#undef PLUGIN_LITERALS_MATCH
    ADD_FAILURE() << "no literal reference for " << key << " (tests/win/literals_" << key << ".cpp)";
    return nullptr;
}
