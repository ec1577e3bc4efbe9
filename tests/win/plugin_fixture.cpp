#include "plugin_fixture.h"

#include <cstdlib>

#include "cuboids/cuboids_settings.h"
#include "cuboids/cuboids_strings.h"
#include "marbles/marbles_settings.h"
#include "marbles/marbles_strings.h"

#define EXPECTED_STRING(id, text) {id, text},

const PluginFacts& CuboidsFacts() {
    static const PluginFacts facts{"morvak20", {CUBOIDS_STRING_TABLE(EXPECTED_STRING)}, sizeof(CuboidsSettings), 80};
    return facts;
}

const PluginFacts& MarblesFacts() {
    static const PluginFacts facts{"morvak18", {MARBLES_STRING_TABLE(EXPECTED_STRING)}, sizeof(MarblesSettings), 148};
    return facts;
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
    if (module_ != nullptr) FreeLibrary(module_);
}

std::string PluginCaseName(const ::testing::TestParamInfo<const PluginFacts*>& info) {
    return info.param->baseName;
}
