// Looking up a plug-in by name loads no library that is not one: a plug-in folder that also
// holds another library (which marks when it is loaded), a library whose export names are
// variables, a pipe named like a library (opening it would wait for ever) and a file that is
// no library at all. A library given by path must export the three as functions.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <ostream>

#include "host_test_util.h"
#include "pending_file.h"

namespace {

struct LookupCase {
    const char* name;
    const char* effect;
    int status;
    const char* output;  // part of stdout, or of the error line
};
void PrintTo(const LookupCase& testCase, std::ostream* out) { *out << testCase.name; }

class PluginLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(PluginLookup, LoadsNoOtherLibrary) {
    const LookupCase& c = GetParam();
    ScratchFolder folder;
    std::filesystem::create_directory(folder.Path("plugins"));
    std::filesystem::copy_file(LOAD_MARKER_PATH, folder.Path("plugins/aa_marker.so"));
    std::filesystem::copy_file(ProbePlugin(), folder.Path("plugins/zz_probe.so"));
    std::filesystem::copy_file(DATA_EXPORTS_PATH, folder.Path("plugins/bb_data.so"));
    ASSERT_EQ(mkfifo(folder.Path("plugins/cc_pipe.so").c_str(), 0644), 0);
    WriteWholeFile(folder.Path("plugins/notes.so"), std::vector<uint8_t>{'n', 'o', 't', 'e', 's'});
    const TimedRunResult run =
        WaitHostWithin(StartHost(folder.path, {"info", c.effect, "--plugins", "plugins"}), 30);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE((c.status == 0 ? run.out : run.err).find(c.output), std::string::npos) << run.out << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.Path("marker-loaded")));
}

INSTANTIATE_TEST_SUITE_P(
    Names, PluginLookup,
    ::testing::Values(LookupCase{"fileName", "ZZ_probe", 0, "plug-in      plugins/zz_probe.so"},
                      LookupCase{"effectName", "probe", 0, "plug-in      plugins/zz_probe.so"},
                      LookupCase{"effectKey", "Probe-Test", 0, "plug-in      plugins/zz_probe.so"},
                      LookupCase{"unknown", "sparkles", 1, "(found: zz_probe (Probe), "},
                      LookupCase{"pipeByFileName", "cc_pipe", 1, "no plug-in named 'cc_pipe'"},
                      LookupCase{"pipeByPath", "plugins/cc_pipe.so", 1,
                                 "cannot load plug-in plugins/cc_pipe.so: not a regular file"},
                      LookupCase{"dataExportsByFileName", "bb_data", 1,
                                 "cannot load plug-in plugins/bb_data.so: it lacks an exported function"},
                      LookupCase{"dataExportsByPath", "plugins/bb_data.so", 1,
                                 "cannot load plug-in plugins/bb_data.so: it lacks an exported function"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
