// When the system starts fewer threads than asked (a memory limit as ulimit -v sets, with
// thread stacks made large so that the limit bites at one thread or another), the run either
// goes on with the threads it got, with a warning, or fails with one error line: never an abort,
// never a partial file left behind.
#include <gtest/gtest.h>

#include <sstream>

#include "host_test_util.h"

namespace {

TEST(ThreadLimits, FewerThreadsRunOnOrFailCleanly) {
    if (kHostUnderAddressSanitizer) GTEST_SKIP() << "AddressSanitizer cannot run under a memory limit";
    constexpr long kMegabyte = 1L << 20;
    int threadFailures = 0;
    for (long megabytes : {250, 300, 350, 400, 450, 500, 600, 800}) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        ScratchFolder folder;
        const RunResult run = RunHost(folder.path, {"render", "--size", "64x36", "-n", "8", "-j", "4", "-o", "o.gif"},
                                      HostLimits{0, 0, megabytes * kMegabyte, 64 * kMegabyte});
        if (run.status == 127 && run.err.find("error while loading shared libraries") != std::string::npos) {
            continue;  // too little for the libraries to be mapped: the program never ran
        }
        ASSERT_TRUE(run.status == 0 || run.status == 1) << run.status << " " << run.err;
        std::istringstream lines(run.err);
        std::string line;
        int errors = 0;  // lines that are not warnings
        while (std::getline(lines, line)) {
            EXPECT_EQ(line.rfind("vfxhost: ", 0), 0u) << line;
            if (line.rfind("vfxhost: warning: ", 0) != 0) ++errors;
        }
        if (run.err.find("thread") != std::string::npos) ++threadFailures;
        if (run.status == 1) {
            // A run that started fewer threads may still run out of memory later: its warning
            // stays, and the failure is one line.
            EXPECT_EQ(errors, 1) << run.err;
            EXPECT_EQ(folder.Files(), std::vector<std::string>{});
        } else {
            EXPECT_EQ(folder.Files(), std::vector<std::string>{"o.gif"});
            EXPECT_EQ(ReadAllFrames(folder.Path("o.gif")).size(), 8u);
        }
    }
    // The limits reach the case this is about: a thread that could not be started.
    EXPECT_GT(threadFailures, 0);
}

}  // namespace
