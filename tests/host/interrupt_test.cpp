// A run stopped by SIGINT, SIGTERM or SIGHUP ends at once with 128 + the signal's number, one
// line saying so, and no output left behind: neither the file being written nor the frames of
// a sequence written so far, nor those already renamed when the signal comes as a sequence
// gets its final names.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <thread>

#include "host_test_util.h"
#include "pending_file.h"
#include "png_encoder.h"

namespace {

struct SignalCase {
    const char* name;
    int signal;
    std::vector<std::string> arguments;
    const char* waitFor = nullptr;  // the file whose appearance starts the signal; else a .partial
    int stopSeconds = 5;            // the stop, at the most (removing many files takes time)
};
void PrintTo(const SignalCase& testCase, std::ostream* out) { *out << testCase.name; }

bool AnyPartial(const ScratchFolder& folder) {
    for (const std::string& file : folder.Files()) {
        if (file.find(".partial") != std::string::npos) return true;
    }
    return false;
}

class Interrupted : public ::testing::TestWithParam<SignalCase> {};

TEST_P(Interrupted, StopsAtOnceAndLeavesNothing) {
    const SignalCase& c = GetParam();
    ScratchFolder folder;
    WriteWholeFile(folder.Path("a.png"), EncodePng(PatternFrame(64, 36, 1)));
    WriteWholeFile(folder.Path("b.png"), EncodePng(PatternFrame(64, 36, 2)));
    const std::vector<std::string> inputs = {".stderr", ".stdout", "a.png", "b.png"};
    const RunningHost host = StartHost(folder.path, c.arguments);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    if (c.waitFor != nullptr) {
        // The moment the output starts to get its final names.
        while (!std::filesystem::exists(folder.Path(c.waitFor)) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(std::filesystem::exists(folder.Path(c.waitFor)));
    } else {
        // Waits until the output is being written, then a moment more for it to grow.
        while (!AnyPartial(folder) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(AnyPartial(folder));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_GT(folder.Files().size(), inputs.size());
    }
    ASSERT_EQ(kill(host.pid, c.signal), 0);
    const auto sent = std::chrono::steady_clock::now();
    const RunResult run = WaitHost(host);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(c.stopSeconds));
    EXPECT_EQ(run.status, 128 + c.signal) << run.err;
    EXPECT_EQ(run.err, std::string("vfxhost: stopped by SIG") + sigabbrev_np(c.signal) +
                           "; unfinished output removed\n");
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"a.png", "b.png"}));
}

// Each run would take minutes; the signal comes while frames are rendered and written.
INSTANTIATE_TEST_SUITE_P(
    Signals, Interrupted,
    ::testing::Values(
        SignalCase{"sigintSequence", SIGINT,
                   {"render", "-e", PROBE_PLUGIN_PATH, "--size", "64x36", "-n", "1000000", "-o", "f%06d.png"}},
        SignalCase{"sigtermMp4", SIGTERM,
                   {"render", "a.png", "b.png", "-e", "marbles", "-n", "1000000", "-o", "o.mp4"}},
        SignalCase{"sighupGif", SIGHUP,
                   {"render", "a.png", "b.png", "-n", "1000000", "-o", "o.gif"}},
        SignalCase{"sigintJoin", SIGINT,
                   {"join", "a.png", "b.png", "--still", "20000", "--overlap", "10000", "-o", "o.mp4"}},
        // While a sequence's 3000 frames are renamed to their final names: those renamed go too
        // (and all 3000 files are removed, which takes seconds on some disks).
        SignalCase{"sigintDuringRenames", SIGINT,
                   {"render", "-e", PROBE_PLUGIN_PATH, "--size", "16x16", "-n", "3000", "-o", "f%05d.png"},
                   "f00000.png", 20}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
