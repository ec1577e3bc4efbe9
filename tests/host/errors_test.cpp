// Bad input: a one-line error naming the file or option, a non-zero exit status, and no output
// left behind, complete-looking or partial.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

#include "host_test_util.h"
#include "pending_file.h"
#include "png_encoder.h"

namespace {

struct ErrorCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* message;  // part of the error line
    long memoryBytes = 0;  // the memory the program may use, when limited
    int processors = 0;    // the processors it may run on, when limited
};
// Cases print as their names, so that test names stay the same from run to run.
void PrintTo(const ErrorCase& testCase, std::ostream* out) { *out << testCase.name; }


class BadInput : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(BadInput, FailsWithOneLineAndLeavesNoOutput) {
    const ErrorCase& c = GetParam();
    ScratchFolder folder;
    WriteWholeFile(folder.Path("a.png"), EncodePng(PatternFrame(16, 10, 1)));
    WriteWholeFile(folder.Path("b.png"), EncodePng(PatternFrame(16, 10, 2)));
    WriteWholeFile(folder.Path("small.png"), EncodePng(PatternFrame(8, 6, 3)));
    WriteWholeFile(folder.Path("wide.png"), EncodePng(PatternFrame(16400, 2, 4)));
    WriteWholeFile(folder.Path("text.png"), std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    WriteWholeFile(folder.Path("short.bin"), std::vector<uint8_t>(39, 0));
    WriteWholeFile(folder.Path("foreign.bin"), std::vector<uint8_t>(8, 0));
    const std::vector<std::string> before = folder.Files();
    if (c.memoryBytes != 0 && kHostUnderAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer cannot run under a memory limit";
    }

    const auto start = std::chrono::steady_clock::now();
    const RunResult run = RunHost(folder.path, c.arguments, HostLimits{0, c.memoryBytes, 0, 0, c.processors});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));  // up front
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.rfind("vfxhost: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(folder.Files(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        ErrorCase{"missingPicture", {"render", "a.png", "gone.png", "-o", "o.gif"}, 1, "gone.png"},
        ErrorCase{"notAPicture", {"render", "text.png", "b.png", "-o", "o.gif"}, 1, "cannot read text.png"},
        ErrorCase{"sizesDiffer", {"render", "a.png", "small.png", "-o", "o.gif"}, 1,
                  "picture small.png is 8x6 but the frames are 16x10 (use --scale"},
        ErrorCase{"unknownPreset", {"render", "-p", "wobble", "-o", "o.gif"}, 2, "unknown preset 'wobble'"},
        ErrorCase{"presetIndex", {"render", "-p", "7", "-o", "o.gif"}, 2, "unknown preset '7'"},
        ErrorCase{"unknownField", {"render", "--set", "colums=3", "-o", "o.gif"}, 2, "unknown field 'colums'"},
        ErrorCase{"badNumber", {"render", "--set", "duration=fast", "-o", "o.gif"}, 2,
                  "'fast' is not a number"},
        ErrorCase{"badWholeNumber", {"render", "--set", "columns=2.5", "-o", "o.gif"}, 2,
                  "'2.5' is not a whole number"},
        ErrorCase{"noEquals", {"render", "--set", "columns", "-o", "o.gif"}, 2, "expected FIELD=VALUE"},
        ErrorCase{"badOptionValue", {"render", "--fps", "fast", "-o", "o.gif"}, 2, "--fps: 'fast'"},
        ErrorCase{"rateBelowRange", {"render", "--fps", "1/1000000", "-o", "o.mp4"}, 2,
                  "--fps: 1/1000000 is not within 0.001..1000"},
        ErrorCase{"unknownOption", {"render", "--colour", "-o", "o.gif"}, 2, "unknown option --colour"},
        ErrorCase{"optionOfAnotherCommand", {"render", "--overlap", "1", "-o", "o.gif"}, 2,
                  "--overlap does not apply to render"},
        ErrorCase{"unwritableOutput", {"render", "--size", "8x8", "-o", "no/such/o.gif"}, 1,
                  "cannot write no/such/o.gif"},
        ErrorCase{"unknownOutputKind", {"render", "-o", "o.avi"}, 2, "cannot tell the output format"},
        ErrorCase{"settingsOfAnotherSize", {"render", "--settings", "short.bin", "-o", "o.gif"}, 1,
                  "short.bin holds 39 bytes; a Cuboids settings record has 40"},
        ErrorCase{"missingSettings", {"render", "--settings", "none.bin", "-o", "o.gif"}, 1, "none.bin"},
        ErrorCase{"rectangleTooBig", {"render", "a.png", "b.png", "--rect", "10,0,8,4", "-o", "o.gif"}, 2,
                  "--rect 10,0,8,4 does not fit the 16x10 frame"},
        ErrorCase{"oddMp4", {"render", "--size", "15x9", "-o", "o.mp4"}, 1, "even width and height"},
        ErrorCase{"interlacedMp4Height", {"render", "--size", "16x10", "--fields", "-o", "o.mp4"}, 1,
                  "interlaced MP4 output needs a height that is a multiple of 4"},
        ErrorCase{"unknownPlugin", {"render", "-e", "sparkles", "-o", "o.gif"}, 1, "no plug-in named 'sparkles'"},
        ErrorCase{"missingPluginFile", {"info", "./nowhere.so"}, 1, "nowhere.so"},
        // Sizes that cannot be written fail before any picture is drawn.
        ErrorCase{"gifTooLarge", {"render", "--size", "16384x16384", "-o", "o.gif"}, 1,
                  "cannot write o.gif: 16384x16384 frames are larger than FFmpeg takes"},
        ErrorCase{"mp4TooLarge", {"render", "a.png", "b.png", "--scale", "--size", "16000x16000", "-o", "o.mp4"}, 1,
                  "cannot write o.mp4: H.264 frames hold at most 139264 macroblocks (e.g. 8192x4320); "
                  "16000x16000 needs 1000000"},
        ErrorCase{"mp4TooWide", {"render", "wide.png", "wide.png", "-o", "o.mp4"}, 1,
                  "cannot write o.mp4: H.264 frames (x264) are at most 16384 pixels wide and high; the "
                  "frames are 16400x2"},
        ErrorCase{"sheetTooLarge", {"render", "--size", "16000x9000", "-n", "40", "-o", "s.png"}, 1,
                  "the contact sheet of 40 frames (113376x59806) is larger than FFmpeg takes"},
        ErrorCase{"framesBeyondMemory", {"render", "--size", "8000x8000", "-o", "f%d.png"}, 1,
                  "8000x8000 frames take 184 MB each and a run holds at least 1282 MB, more than the 1024 MB",
                  1L << 30},
        // x264 that cannot allocate its frames: its own reason, in the host's one line. x264
        // starts threads by the processors it may use; on two it gets as far as its frames.
        ErrorCase{"x264OutOfMemory", {"render", "--size", "1920x1080", "-n", "3", "-j", "1", "-o", "o.mp4"}, 1,
                  "cannot write o.mp4: x264: malloc of size ", 100L << 20, 2},
        // The first picture is not left behind when the second cannot be written.
        ErrorCase{"samplesSecondUnwritable", {"samples", "first.png", "nodir/second.png"}, 1,
                  "cannot write nodir/second.png"},
        ErrorCase{"onePicture", {"render", "a.png", "-o", "o.gif"}, 2, "two pictures"},
        ErrorCase{"clipShorterThanOverlap", {"join", "a.png", "b.png", "--still", "0.2", "-o", "o.mp4"}, 1,
                  "a.png is shorter (5 frames) than the overlap (25 frames)"},
        // The probe declines frames whose record lacks its marker: the video started is removed.
        ErrorCase{"declinedFrame", {"render", "-e", PROBE_PLUGIN_PATH, "--settings", "foreign.bin", "--size",
                                     "8x8", "-o", "o.mp4"}, 1, "the plug-in declined the frame at progress 0.0000"}),
    [](const auto& info) { return std::string(info.param.name); });

// A JPEG cut short still renders (the decoder fills the rest), with one warning saying so; the
// whole JPEG gives none.
TEST(CutShortJpeg, RendersWithAWarning) {
    ScratchFolder folder;
    const std::vector<uint8_t> jpeg = EncodeJpeg(PatternFrame(64, 48, 1));
    WriteWholeFile(folder.Path("whole.jpg"), jpeg);
    // Keeps the first two thirds, so the headers at the front survive and the picture data loses
    // its end. Multiplying before dividing matters in whole numbers: 1000 bytes give 666, where 2
    // / 3 first would give 0.
    WriteWholeFile(folder.Path("cut.jpg"), std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() * 2 / 3));
    // The control run: the same picture uncut must pass silently, which ties the warning below to
    // the cut.
    const RunResult whole = RunHost(folder.path, {"render", "whole.jpg", "whole.jpg", "-n", "2", "-o", "a.gif"});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.err, "");
    const RunResult cut = RunHost(folder.path, {"render", "cut.jpg", "whole.jpg", "-n", "2", "-o", "b.gif"});
    EXPECT_EQ(cut.status, 0) << cut.err;
    // Compared whole, so a second warning or a repeat of this one fails the test too.
    EXPECT_EQ(cut.err, "vfxhost: warning: cut.jpg is cut short (its JPEG data ends early); the missing part "
                       "shows in flat colour\n");
}

}  // namespace
