// What the Windows tests know about each plug-in, and a fixture that loads the plug-in's .vfx
// from the folder named by the PLUGIN_DIR environment variable, as the host does.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct ExpectedString {
    uint32_t id;
    const char* text;
};

struct PluginFacts {
    const char* key;                     // the effect's key ("cuboids")
    const char* baseName;                // file name without extension
    std::vector<ExpectedString> strings;  // the string table, from the effect's strings header
    uint32_t settingsSize;               // bytes of the settings record
};

// The facts of every effect of the build, from the effect registry.
const std::vector<PluginFacts>& AllPluginFacts();

// The facts of the effect with that key.
const PluginFacts& FactsOf(const char* key);
inline const PluginFacts& CuboidsFacts() { return FactsOf("cuboids"); }
inline const PluginFacts& MarblesFacts() { return FactsOf("marbles"); }

// PLUGIN_DIR/<baseName>.vfx (the extension must be given: without one LoadLibrary adds .dll).
std::string PluginPath(const PluginFacts& facts);

// Text of string table entry id in facts' list; nullptr when the list has no such entry.
const char* ExpectedText(const PluginFacts& facts, uint32_t id);

// Loads the plug-in of the test parameter before each test and frees it afterwards.
class LoadedPluginTest : public ::testing::TestWithParam<const PluginFacts*> {
protected:
    void SetUp() override;
    void TearDown() override;

    template <typename Function>
    Function Export(const char* name) const {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

    const PluginFacts& facts() const { return *GetParam(); }

    HMODULE module_ = nullptr;
};

// Names the parameterised cases after the plug-in file.
std::string PluginCaseName(const ::testing::TestParamInfo<const PluginFacts*>& info);

// The facts of every plug-in as test parameters.
std::vector<const PluginFacts*> AllPluginParams();

// Instantiates a LoadedPluginTest-derived suite for every plug-in.
#define INSTANTIATE_FOR_ALL_PLUGINS(Suite)                                                 \
    INSTANTIATE_TEST_SUITE_P(Plugins, Suite, ::testing::ValuesIn(AllPluginParams()), \
                             PluginCaseName)
