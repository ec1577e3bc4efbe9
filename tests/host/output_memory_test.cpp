// Outputs hold no more frames than the render has in flight: a GIF's peak resident size does
// not grow with its length (its palette is gathered in a pass of its own), nor does a PNG
// sequence's, a contact sheet holds the sheet, not its frames besides, and a thread count far
// beyond the cores is capped.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <thread>

#include "contact_sheet.h"
#include "host_test_util.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 360;
constexpr long kFrameKilobytes = kWidth * kHeight * 3 / 1024;

// Peak resident size of a render of frames frames to output with the probe plug-in, two threads.
long PeakOfRender(const ScratchFolder& folder, const std::string& output, int frames,
                  std::vector<std::string> options = {}, std::string* err = nullptr) {
    std::vector<std::string> arguments = {"render", "-e", ProbePlugin(), "--size",
                                          std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                          "-n", std::to_string(frames), "-o", output};
    arguments.insert(arguments.end(), options.begin(), options.end());
    if (options.empty() || options[0] != "-j") arguments.insert(arguments.end(), {"-j", "2"});
    const RunResult run = RunHost(folder.path, arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    if (err != nullptr) *err = run.err;
    return run.peakKilobytes;
}

// The palette is made from a histogram of the colours, which grows with the number of colours;
// frames black but for a corner keep that the same, so only frames held would show.
TEST(OutputMemory, GifIndependentOfLength) {
    if (kHostUnderAddressSanitizer) GTEST_SKIP() << "peak memory means nothing under AddressSanitizer";
    ScratchFolder folder;
    const long few = PeakOfRender(folder, "few.gif", 3, {"--rect", "0,0,8,8"});
    const long many = PeakOfRender(folder, "many.gif", 60, {"--rect", "0,0,8,8"});
    EXPECT_EQ(ReadAllFrames(folder.Path("many.gif")).size(), 60u);
    EXPECT_LT(many, few + 8 * kFrameKilobytes) << few;
}

TEST(OutputMemory, ContactSheetHoldsTheSheetOnly) {
    if (kHostUnderAddressSanitizer) GTEST_SKIP() << "peak memory means nothing under AddressSanitizer";
    ScratchFolder folder;
    const long few = PeakOfRender(folder, "few.png", 1);
    const long many = PeakOfRender(folder, "many.png", 25);
    // The sheet, its copy in the byte order the PNG encoder takes and the encoded picture come to
    // 3.5 sheets at the most; the 25 frames besides would be another 25.
    auto sheetKilobytes = [](int32_t count) {
        const SheetLayout layout = MakeSheetLayout(count, kWidth, kHeight, 0);
        return static_cast<long>(layout.width * layout.height * 3 / 1024);
    };
    const long sheets = 7 * (sheetKilobytes(25) - sheetKilobytes(1)) / 2;
    EXPECT_LT(many, few + sheets + 8 * kFrameKilobytes) << few;
}

// A PNG sequence of small frames: the program does not grow with the number of frames (an
// encoder opened for each frame grew it by tens of kilobytes a frame, 2000 frames by 110 MB).
TEST(OutputMemory, SequenceIndependentOfLength) {
    if (kHostUnderAddressSanitizer) GTEST_SKIP() << "peak memory means nothing under AddressSanitizer";
    ScratchFolder folder;
    auto peak = [&](const std::string& pattern, int frames) {
        const RunResult run = RunHost(folder.path, {"render", "-e", ProbePlugin(), "--size", "16x16", "-n",
                                                    std::to_string(frames), "-j", "2", "-o", pattern});
        EXPECT_EQ(run.status, 0) << run.err;
        return run.peakKilobytes;
    };
    const long few = peak("a%05d.png", 200);
    const long many = peak("b%05d.png", 2000);
    EXPECT_EQ(folder.Files().size(), 2200u);
    EXPECT_LT(many, few + 16 * 1024) << few;
}

// 256 threads on a few cores: capped at four a core with a warning, so the frames in flight
// stay a few; uncapped, each thread would have two frames waiting to be written.
TEST(OutputMemory, ThreadsCappedByTheCores) {
    if (kHostUnderAddressSanitizer) GTEST_SKIP() << "peak memory means nothing under AddressSanitizer";
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const int32_t cores = std::max(1, CPU_COUNT(&allowed));  // the host's too: it inherits them
    if (4 * cores >= 256) GTEST_SKIP() << "256 threads are no more than four a core here";
    ScratchFolder folder;
    const long two = PeakOfRender(folder, "a%03d.png", 64, {"-j", "2"});
    std::string err;
    const long many = PeakOfRender(folder, "b%03d.png", 64, {"-j", "256"}, &err);
    EXPECT_EQ(err, "vfxhost: warning: --threads 256 is more than 4 a core; using " +
                       std::to_string(4 * cores) + "\n");
    EXPECT_LT(many, two + (2 * 4 * cores + 8) * kFrameKilobytes) << two;
}

// The cores are the processors the program may run on, not all of the machine's: on one, eight
// threads are capped at four.
TEST(OutputMemory, ThreadsCappedByTheProcessorsItMayRunOn) {
    ScratchFolder folder;
    const RunResult run = RunHost(folder.path, {"render", "-e", ProbePlugin(), "--size", "16x16", "-n", "2",
                                                "-j", "8", "-o", "o.gif"},
                                  HostLimits{0, 0, 0, 0, 1});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "vfxhost: warning: --threads 8 is more than 4 a core; using 4\n");
}

}  // namespace
