// join is bounded by what the clips hold: time stamps that jump are refused rather than filled
// with copies of a frame, both lengths are checked before a frame is decoded, and only the
// frames being rendered are held, however long the overlap.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

#include "host_test_util.h"

namespace {

struct JoinErrorCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};
void PrintTo(const JoinErrorCase& testCase, std::ostream* out) { *out << testCase.name; }

// gap.mp4: three frames ten hours apart (stamps in seconds); a.mp4 and b.mp4: 30 frames at 25
// a second, long.mp4 40; longGap.mp4: 300 frames at 25 a second with a jump of an hour after
// the 150th (fewer output frames than 1000 for each frame it holds, but one gap of 90000);
// still.mp4: one frame that its stated rate shows for 100 s.
class JoinRefuses : public ::testing::TestWithParam<JoinErrorCase> {
  protected:
    static void SetUpTestSuite() {
        folder_ = new ScratchFolder;
        WriteClip(folder_->Path("gap.mp4"), 64, 48, 3, 1, {0, 36000, 72000});
        WriteClip(folder_->Path("a.mp4"), 64, 48, 30, 25);
        WriteClip(folder_->Path("b.mp4"), 64, 48, 30, 25);
        WriteClip(folder_->Path("long.mp4"), 64, 48, 40, 25);
        std::vector<int64_t> stamps;
        for (int64_t i = 0; i < 300; ++i) stamps.push_back(i < 150 ? i : i + 3600 * 25);
        WriteClip(folder_->Path("longGap.mp4"), 64, 48, 300, 25, stamps);
        WriteClip(folder_->Path("still.mp4"), 64, 48, 1, 1, {}, 100);
    }
    static void TearDownTestSuite() { delete folder_; }
    static ScratchFolder* folder_;
};
ScratchFolder* JoinRefuses::folder_ = nullptr;

TEST_P(JoinRefuses, AtOnceWithOneLineAndNothingWritten) {
    const JoinErrorCase& c = GetParam();
    const std::vector<std::string> before = folder_->Files();
    const auto start = std::chrono::steady_clock::now();
    const TimedRunResult run = WaitHostWithin(StartHost(folder_->path, c.arguments), 30);
    EXPECT_FALSE(run.timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err.rfind("vfxhost: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(folder_->Files(), before);
    EXPECT_LT(run.peakKilobytes, 200 * 1024);
}

constexpr char kGap[] =
    "gap.mp4 jumps 36000 s from frame 0 to frame 1 (at 0 s): more than 1000 output frames of one frame; "
    "give the clip again with even time stamps\n";
constexpr char kLongGap[] = "longGap.mp4 jumps 3600 s from frame 149 to frame 150 (at 6 s): more than 1000";

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinRefuses,
    ::testing::Values(
        JoinErrorCase{"gapToGif", {"join", "gap.mp4", "b.mp4", "--fps", "25", "-o", "o.gif"}, kGap},
        JoinErrorCase{"gapToMp4", {"join", "gap.mp4", "b.mp4", "--fps", "25", "-o", "o.mp4"}, kGap},
        // Its own rate (3 frames in 20 hours) is no output rate: b.mp4's is taken.
        JoinErrorCase{"gapWithoutRate", {"join", "gap.mp4", "b.mp4", "-o", "o.mp4"}, kGap},
        JoinErrorCase{"gapSecond", {"join", "a.mp4", "gap.mp4", "-o", "o.mp4"}, kGap},
        // A gap is a gap however many frames the clip holds besides.
        JoinErrorCase{"gapInALongClip", {"join", "longGap.mp4", "b.mp4", "-o", "o.mp4"}, kLongGap},
        JoinErrorCase{"gapInALongSecondClip", {"join", "a.mp4", "longGap.mp4", "-o", "o.gif"}, kLongGap},
        JoinErrorCase{"oneFrameStatedLong", {"join", "still.mp4", "b.mp4", "--overlap-frames", "1", "-o", "o.mp4"},
                      "still.mp4 holds 1 frame in 0 s and its stated frame rate shows the last for 100 s: more "
                      "than 1000 output frames of one frame"},
        JoinErrorCase{"firstTooShort", {"join", "a.mp4", "b.mp4", "--overlap-frames", "31", "-o", "o.mp4"},
                      "a.mp4 is shorter (30 frames) than the overlap (31 frames)"},
        JoinErrorCase{"secondTooShort", {"join", "long.mp4", "b.mp4", "--fps", "50", "--overlap", "1.3", "-o",
                                         "o.gif"},
                      "b.mp4 is shorter (60 frames) than the overlap (65 frames)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A long overlap holds no more frames than a short one: the peak resident size of a join with
// 100 overlapping frames of 691 kB stays within a few frames of a join with one.
TEST(JoinMemory, IndependentOfTheOverlap) {
    if (kHostUnderAddressSanitizer) GTEST_SKIP() << "peak memory means nothing under AddressSanitizer";
    ScratchFolder folder;
    constexpr int32_t kWidth = 480, kHeight = 360;
    WriteClip(folder.Path("a.mp4"), kWidth, kHeight, 110, 25);
    WriteClip(folder.Path("b.mp4"), kWidth, kHeight, 110, 25);
    auto join = [&](const char* overlap) {
        const RunResult run = RunHost(folder.path, {"join", "a.mp4", "b.mp4", "-e", ProbePlugin(), "-j", "2",
                                                    "--overlap-frames", overlap, "--speed", "ultrafast",
                                                    "-o", "o.mp4"});
        EXPECT_EQ(run.status, 0) << run.err;
        return run.peakKilobytes;
    };
    const long shortJoin = join("1");
    const long longJoin = join("100");
    EXPECT_EQ(ReadAllFrames(folder.Path("o.mp4")).size(), 120u);
    const long frameKilobytes = kWidth * kHeight * 3 / 1024;
    EXPECT_LT(longJoin, shortJoin + 12 * frameKilobytes) << shortJoin;
}

}  // namespace
