// Every kind of output opens with FFmpeg with the right size and number of frames; a contact
// sheet holds the frames; join plays A, the transition and the rest of B.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>

#include "host_test_util.h"
#include "media_reader.h"
#include "pending_file.h"
#include "png_encoder.h"

namespace {

struct OutputCase {
    const char* name;
    const char* output;
    std::vector<std::string> options;
    int32_t width, height;
    size_t frames;
    const char* firstFile;  // the file that holds the frames (the first one of a sequence)
};
// Cases print as their names, so that test names stay the same from run to run.
void PrintTo(const OutputCase& testCase, std::ostream* out) { *out << testCase.name; }


class OutputKinds : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputKinds, OpensWithTheRightSizeAndFrameCount) {
    const OutputCase& c = GetParam();
    ScratchFolder folder;
    std::vector<std::string> args = {"render", "-e", "cuboids", "-o", c.output};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult run = RunHost(folder.path, args);
    ASSERT_EQ(run.status, 0) << run.err;
    size_t frames = 0;
    for (const std::string& file : folder.Files()) {
        EXPECT_EQ(file.find(".partial"), std::string::npos) << file;
        const std::vector<Frame> read = ReadAllFrames(folder.Path(file));
        ASSERT_FALSE(read.empty()) << file;
        EXPECT_EQ(read[0].width, c.width) << file;
        EXPECT_EQ(read[0].height, c.height) << file;
        frames += read.size();
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_FALSE(ReadAllFrames(folder.Path(c.firstFile)).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OutputKinds,
    ::testing::Values(OutputCase{"gif", "t.gif", {"--size", "24x16", "-n", "6"}, 24, 16, 6, "t.gif"},
                      OutputCase{"mp4", "t.mp4", {"--size", "32x18", "--fps", "10", "-d", "0.7"}, 32, 18, 7, "t.mp4"},
                      OutputCase{"interlacedMp4", "t.mp4", {"--size", "32x20", "--fields", "-n", "4"}, 32, 20, 4, "t.mp4"},
                      OutputCase{"sequence", "f_%03d.png", {"--size", "9x7", "-n", "4"}, 9, 7, 4, "f_000.png"},
                      OutputCase{"sequenceByFormat", "seq.png", {"--format", "sequence", "--size", "9x7", "-n", "2"}, 9, 7, 2,
                                 "seq_0001.png"},
                      // Numbers as wide as asked, every frame its own file.
                      OutputCase{"wideNumberField", "f%050d.png", {"--size", "9x7", "-n", "3"}, 9, 7, 3,
                                 "f00000000000000000000000000000000000000000000000002.png"},
                      OutputCase{"singleFrame", "one.png", {"--size", "9x7", "--at", "0.5"}, 9, 7, 1, "one.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// The sheet holds every frame of the same render as a tile, in order, left to right.
TEST(ContactSheet, HoldsEveryFrameOnce) {
    ScratchFolder folder;
    const std::vector<std::string> common = {"-e", ProbePlugin(), "--size", "12x8", "-n", "5"};
    std::vector<std::string> sheetArgs = {"render", "-o", "sheet.png", "--sheet-columns", "3"};
    std::vector<std::string> seqArgs = {"render", "-o", "f%d.png"};
    sheetArgs.insert(sheetArgs.end(), common.begin(), common.end());
    seqArgs.insert(seqArgs.end(), common.begin(), common.end());
    ASSERT_EQ(RunHost(folder.path, sheetArgs).status, 0);
    ASSERT_EQ(RunHost(folder.path, seqArgs).status, 0);
    const Frame sheet = LoadPicture(folder.Path("sheet.png"));
    std::vector<std::pair<int32_t, int32_t>> places;
    for (int k = 0; k < 5; ++k) {
        const Frame frame = LoadPicture(folder.Path("f" + std::to_string(k) + ".png"));
        int found = 0;
        for (int32_t top = 0; top + frame.height <= sheet.height; ++top) {
            for (int32_t left = 0; left + frame.width <= sheet.width; ++left) {
                bool same = true;
                for (int32_t t = 0; t < frame.height && same; ++t) {
                    same = std::memcmp(PixelFromTop(sheet, left, top + t), PixelFromTop(frame, 0, t),
                                       3 * static_cast<size_t>(frame.width)) == 0;
                }
                if (same) {
                    ++found;
                    places.emplace_back(top, left);
                }
            }
        }
        EXPECT_EQ(found, 1) << "frame " << k;
    }
    ASSERT_EQ(places.size(), 5u);
    // Three tiles in the first row, two in the second.
    EXPECT_EQ(places[0].first, places[2].first);
    EXPECT_LT(places[0].second, places[1].second);
    EXPECT_LT(places[1].second, places[2].second);
    EXPECT_GT(places[3].first, places[0].first);
    EXPECT_EQ(places[3].second, places[0].second);
}

// join: the frames of A before the overlap unchanged, then overlap frames rendered from A's
// tail and B's head at progress k / overlap, then the rest of B; a picture stands for --still.
TEST(Join, ClipThenTransitionThenPicture) {
    ScratchFolder folder;
    // A: six different frames (the probe between two patterns), read back as the join reads it.
    WriteWholeFile(folder.Path("p1.png"), EncodePng(PatternFrame(16, 10, 7)));
    WriteWholeFile(folder.Path("p2.png"), EncodePng(PatternFrame(16, 10, 8)));
    ASSERT_EQ(RunHost(folder.path, {"render", "p1.png", "p2.png", "-e", ProbePlugin(), "-n", "6", "--fps",
                                    "10", "-o", "a.gif"}).status, 0);
    WriteWholeFile(folder.Path("b.png"), EncodePng(PatternFrame(16, 10, 9)));
    const RunResult run = RunHost(folder.path, {"join", "a.gif", "b.png", "-e", ProbePlugin(),
                                                "--overlap-frames", "4", "--still", "0.5", "-o", "j%02d.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Frame> a = ReadAllFrames(folder.Path("a.gif"));
    ASSERT_EQ(a.size(), 6u);
    const Frame b = LoadPicture(folder.Path("b.png"));
    // The rate comes from A (10 a second): the picture lasts 5 frames; 6 + 5 - 4 = 7 frames.
    std::vector<Frame> out;
    for (int i = 0; i < 7; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "j%02d.png", i);
        out.push_back(LoadPicture(folder.Path(name)));
    }
    EXPECT_EQ(folder.Files().size(), 4u + 7u);  // p1, p2, a.gif, b.png and the joined frames
    EXPECT_FALSE(SamePixels(a[0], a[1]));
    EXPECT_TRUE(SamePixels(out[0], a[0]));
    EXPECT_TRUE(SamePixels(out[1], a[1]));
    for (int k = 0; k < 4; ++k) {
        const Frame& frame = out[2 + k];
        for (int32_t r = 0; r < 10; ++r) {
            for (int32_t x = 0; x < 16; ++x) {
                const uint8_t* got = StoredRow(frame, r) + 3 * x;
                EXPECT_EQ(got[0], StoredRow(a[2 + k], r)[3 * x]);
                EXPECT_EQ(got[1], StoredRow(b, r)[3 * x + 1]);
                EXPECT_EQ(got[2], k * 25);
            }
        }
    }
    EXPECT_TRUE(SamePixels(out[6], b));
}

// A clip at another frame rate is resampled: at twice the rate every frame shows twice.
TEST(Join, ResamplesToTheOutputRate) {
    ScratchFolder folder;
    ASSERT_EQ(RunHost(folder.path, {"render", "-e", "cuboids", "--size", "16x10", "-n", "8", "--fps", "10",
                                    "-o", "a.mp4"}).status, 0);
    ASSERT_EQ(RunHost(folder.path, {"render", "-e", "cuboids", "--size", "16x10", "-n", "5", "--fps", "10",
                                    "-o", "b.mp4"}).status, 0);
    const RunResult run = RunHost(folder.path, {"join", "a.mp4", "b.mp4", "-e", ProbePlugin(), "--fps", "20",
                                                "--overlap", "0.2", "-o", "j.mp4"});
    ASSERT_EQ(run.status, 0) << run.err;
    // 16 + 10 frames at 20 a second, less an overlap of 4.
    EXPECT_EQ(ReadAllFrames(folder.Path("j.mp4")).size(), 22u);
}

}  // namespace
