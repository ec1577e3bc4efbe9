// The MP4 path under valgrind: FFmpeg's converter reads whole vectors past a row's end, so it is
// given frames in buffers with FFmpeg's padding; valgrind finds no read or write outside a
// block, in a render or a join (the probe plug-in renders: valgrind knows no AVX2 copy of the
// effects' code).
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>

#include "host_test_util.h"
#include "pending_file.h"
#include "png_encoder.h"

namespace {

constexpr char kValgrind[] = "/usr/bin/valgrind";

struct MemcheckCase {
    const char* name;
    std::vector<std::string> arguments;
    size_t frames;
};
void PrintTo(const MemcheckCase& testCase, std::ostream* out) { *out << testCase.name; }

class Memcheck : public ::testing::TestWithParam<MemcheckCase> {};

// Valgrind decodes only the instructions the processor's CPUID admits. Some virtual machines
// hide RDTSCP from CPUID while the processor still runs it, and a system library FFmpeg loads
// (Highway) uses it while loading, so under valgrind every FFmpeg program stops with SIGILL
// before main. The reason when that happens to the plain help text, else empty.
std::string ValgrindCannotRunHost() {
    ScratchFolder folder;
    const RunResult run = RunHost(folder.path, {"-q", VFXHOST_PATH, "--help"}, {}, kValgrind);
    if (run.status == 0 || run.err.find("SIGILL") == std::string::npos) return "";
    const size_t opcode = run.err.find("Illegal opcode");
    return "valgrind stops vfxhost while it loads on this processor (SIGILL" +
           (opcode == std::string::npos ? std::string(")")
                                        : ", " + run.err.substr(opcode, run.err.find('\n', opcode) - opcode) + ")");
}

TEST_P(Memcheck, NoInvalidAccess) {
    if (kHostUnderAddressSanitizer) GTEST_SKIP() << "valgrind cannot run a sanitized program";
    if (access(kValgrind, X_OK) != 0) GTEST_SKIP() << "no valgrind (tools/install-deps.sh installs it)";
    static const std::string cannotRun = ValgrindCannotRunHost();
    if (!cannotRun.empty()) GTEST_SKIP() << cannotRun;
    const MemcheckCase& c = GetParam();
    ScratchFolder folder;
    WriteWholeFile(folder.Path("a.png"), EncodePng(PatternFrame(32, 18, 1)));
    WriteWholeFile(folder.Path("b.png"), EncodePng(PatternFrame(32, 18, 2)));
    std::vector<std::string> arguments = {"-q", "--error-exitcode=99", VFXHOST_PATH};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.insert(arguments.end(), {"-e", PROBE_PLUGIN_PATH, "-j", "1", "--speed", "ultrafast", "-o", "o.mp4"});
    const RunResult run = RunHost(folder.path, arguments, {}, kValgrind);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadAllFrames(folder.Path("o.mp4")).size(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Mp4, Memcheck,
    ::testing::Values(MemcheckCase{"render", {"render", "a.png", "b.png", "-n", "2"}, 2},
                      MemcheckCase{"join", {"join", "a.png", "b.png", "--still", "0.12", "--overlap-frames", "1"}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
