// Writing to a disk that fills up (a file size limit of 40 kB on the program) fails with one
// line naming the output, leaves nothing behind, and frees everything it took: the program is
// the build linked with LeakSanitizer, which ends with status 23 on a leak.
#include <gtest/gtest.h>

#include <ostream>

#include "host_test_util.h"

namespace {

struct FullDiskCase {
    const char* name;
    const char* output;
    const char* message;
};
void PrintTo(const FullDiskCase& testCase, std::ostream* out) { *out << testCase.name; }

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, FailsCleanlyAndFreesAll) {
    const FullDiskCase& c = GetParam();
    ScratchFolder folder;
    const RunResult run = RunHost(folder.path, {"render", "--size", "240x180", "-n", "30", "--speed",
                                                "ultrafast", "-o", c.output},
                                  HostLimits{40 * 1024, 0}, VFXHOST_LEAKCHECK_PATH);
    if (run.err.find("LeakSanitizer has encountered a fatal error") != std::string::npos) {
        GTEST_SKIP() << "LeakSanitizer cannot run here: " << run.err;
    }
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, std::string("vfxhost: ") + c.message + "\n");
    EXPECT_EQ(folder.Files(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FullDisk,
    ::testing::Values(FullDiskCase{"gif", "o.gif", "cannot write o.gif: File too large"},
                      FullDiskCase{"mp4", "o.mp4", "cannot write o.mp4: File too large"},
                      FullDiskCase{"sheet", "o.png", "cannot write o.png: File too large"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
