/*
 * Builds one table of facts from the effect registry on first use. Test parameters and lookups
 * point into that table, which is not changed afterwards. Each test of the fixture turns its
 * parameter into a path, loads the module and frees it at the end.
 */
#include "plugin_fixture.h"

#include <cstdlib>

#include <cstring>

#include "core/effect_registry.h"

const std::vector<PluginFacts>& AllPluginFacts() {
    static const std::vector<PluginFacts> all = [] {
        std::vector<PluginFacts> facts;
        for (const EffectDescriptor* effect : RegisteredEffects()) {
            PluginFacts entry{effect->key, effect->pluginName, {}, effect->settingsSize};
            // An entry with id 0 ends the array, so 0 cannot be the id of a real string.
            for (const PluginString* s = effect->strings; s->id != 0; ++s) {
                entry.strings.push_back({s->id, s->text});
            }
            facts.push_back(entry);
        }
        return facts;
    }();
    return all;
}

const PluginFacts& FactsOf(const char* key) {
    for (const PluginFacts& facts : AllPluginFacts()) {
        if (std::strcmp(facts.key, key) == 0) return facts;
    }
    ADD_FAILURE() << "no effect " << key << " in the build";
    // ADD_FAILURE only records the failure, and there is no reference to return.
    std::abort();
}

std::vector<const PluginFacts*> AllPluginParams() {
    std::vector<const PluginFacts*> params;
    // Bound by reference, because the address of a loop copy would dangle.
    for (const PluginFacts& facts : AllPluginFacts()) params.push_back(&facts);
    return params;
}

std::string PluginPath(const PluginFacts& facts) {
    const char* folder = std::getenv("PLUGIN_DIR");
    return std::string(folder != nullptr ? folder : "plugins") + "/" + facts.baseName + ".vfx";
}

const char* ExpectedText(const PluginFacts& facts, uint32_t id) {
    for (const ExpectedString& entry : facts.strings) {
        if (entry.id == id) return entry.text;
    }
    return nullptr;
}

void LoadedPluginTest::SetUp() {
    module_ = LoadLibraryA(PluginPath(facts()).c_str());
    ASSERT_NE(module_, nullptr) << "cannot load " << PluginPath(facts()) << ", error " << GetLastError();
}

void LoadedPluginTest::TearDown() {
    // Runs even after a failed SetUp, when module_ is still null.
    if (module_ != nullptr) FreeLibrary(module_);
}

std::string PluginCaseName(const ::testing::TestParamInfo<const PluginFacts*>& info) {
    return info.param->baseName;
}
