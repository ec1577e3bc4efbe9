// Outputs that would destroy something are refused before anything is written, with one line
// naming the output: a device, pipe or folder under the output's name, an input of the run
// (by its name, a link or a hard link), a name given twice, a number field no file name can
// hold. Whatever was in the folder is there afterwards, byte for byte, and nothing more.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>

#include "host_test_util.h"
#include "pending_file.h"
#include "png_encoder.h"

namespace {

// What a folder holds: each entry's kind and content (a file's bytes, a link's target).
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (name == ".stdout" || name == ".stderr") continue;
        const auto status = entry.symlink_status();
        std::string content = std::to_string(static_cast<int>(status.type())) + ":";
        if (std::filesystem::is_symlink(status)) {
            content += std::filesystem::read_symlink(entry.path()).string();
        } else if (std::filesystem::is_regular_file(status)) {
            const std::vector<uint8_t> bytes = ReadWholeFile(entry.path().string());
            content.append(bytes.begin(), bytes.end());
        }
        entries[name] = content;
    }
    return entries;
}

struct GuardCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* message;  // the whole error line after "vfxhost: "
};
void PrintTo(const GuardCase& testCase, std::ostream* out) { *out << testCase.name; }

class GuardedOutput : public ::testing::TestWithParam<GuardCase> {};

TEST_P(GuardedOutput, RefusedWithOneLineAndNothingChanged) {
    const GuardCase& c = GetParam();
    ScratchFolder folder;
    WriteWholeFile(folder.Path("a.png"), EncodePng(PatternFrame(16, 10, 1)));
    WriteWholeFile(folder.Path("b.png"), EncodePng(PatternFrame(16, 10, 2)));
    WriteWholeFile(folder.Path("f0001.png"), EncodePng(PatternFrame(16, 10, 3)));
    WriteClip(folder.Path("clip.mp4"), 16, 10, 30, 25);
    std::filesystem::create_directory(folder.Path("adir"));
    std::filesystem::create_directory(folder.Path("s0002.png"));
    std::filesystem::create_symlink("a.png", folder.Path("linked.png"));
    std::filesystem::create_symlink("gone.gif", folder.Path("dangling.gif"));
    std::filesystem::create_hard_link(folder.Path("a.png"), folder.Path("hard.png"));
    ASSERT_EQ(mkfifo(folder.Path("pipe.gif").c_str(), 0644), 0);
    // A device as /dev/null is one (only root may make one: elsewhere the pipe stands for it).
    if (mknod(folder.Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        ASSERT_EQ(mkfifo(folder.Path("null").c_str(), 0644), 0);
    }
    const std::map<std::string, std::string> before = Snapshot(folder.path);

    const TimedRunResult run = WaitHostWithin(StartHost(folder.path, c.arguments), 30);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err, std::string("vfxhost: ") + c.message + "\n");
    EXPECT_EQ(Snapshot(folder.path), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuardedOutput,
    ::testing::Values(
        GuardCase{"deviceNode", {"render", "--size", "8x8", "-n", "2", "--format", "gif", "-o", "null"}, 1,
                  "cannot write null: not a regular file"},
        GuardCase{"pipe", {"render", "--size", "8x8", "-n", "2", "-o", "pipe.gif"}, 1,
                  "cannot write pipe.gif: not a regular file"},
        GuardCase{"folder", {"render", "--size", "8x8", "-n", "2", "--format", "gif", "-o", "adir"}, 1,
                  "cannot write adir: it is a folder"},
        GuardCase{"linkToNothing", {"render", "--size", "8x8", "-n", "2", "-o", "dangling.gif"}, 1,
                  "cannot write dangling.gif: a symbolic link to nothing"},
        GuardCase{"sheetOverInput", {"render", "a.png", "b.png", "-n", "2", "-o", "a.png"}, 1,
                  "cannot write a.png: it is also an input"},
        GuardCase{"inputByAnotherPath", {"render", "./a.png", "b.png", "-n", "2", "-o", "a.png"}, 1,
                  "cannot write a.png: it is also an input"},
        GuardCase{"linkToInput", {"render", "a.png", "b.png", "-n", "2", "-o", "linked.png"}, 1,
                  "cannot write linked.png: it is also an input"},
        GuardCase{"hardLinkToInput", {"render", "a.png", "b.png", "-n", "2", "-o", "hard.png"}, 1,
                  "cannot write hard.png: it is also an input"},
        GuardCase{"sequenceOverInput", {"render", "f0001.png", "b.png", "-n", "3", "-o", "f%04d.png"}, 1,
                  "cannot write f0001.png: it is also an input"},
        GuardCase{"joinOverClip", {"join", "clip.mp4", "b.png", "--overlap-frames", "2", "--still", "0.2",
                                    "--scale", "-o", "clip.mp4"}, 1,
                  "cannot write clip.mp4: it is also an input"},
        GuardCase{"settingsOverInput", {"render", "a.png", "b.png", "--save-settings", "b.png"}, 1,
                  "cannot write b.png: it is also an input"},
        // A sequence that fails part of the way leaves none of its frames.
        GuardCase{"sequenceMeetsFolder", {"render", "--size", "8x8", "-n", "5", "-o", "s%04d.png"}, 1,
                  "cannot write s0002.png: it is a folder"},
        GuardCase{"samplesOverFolder", {"samples", "first.png", "adir"}, 1, "cannot write adir: it is a folder"},
        GuardCase{"samplesNameTwice", {"samples", "dup.png", "dup.png"}, 1, "cannot write dup.png: named twice"},
        GuardCase{"samplesSameFileTwice", {"samples", "./dup.png", "dup.png"}, 1,
                  "cannot write dup.png: named twice"},
        GuardCase{"numberFieldTooWide", {"render", "--size", "8x8", "-n", "2", "-o", "q%0999d.png"}, 2,
                  "-o q%0999d.png: the frame number field is wider than 100 digits"},
        GuardCase{"numberFieldFarTooWide", {"render", "--size", "8x8", "-n", "2", "-o", "q%1000d.png"}, 2,
                  "-o q%1000d.png: the frame number field is wider than 100 digits"},
        GuardCase{"twoNumberFields", {"render", "--size", "8x8", "-n", "2", "-o", "seq%d_%d.png"}, 2,
                  "-o seq%d_%d.png: more than one frame number field; give one (%04d)"},
        GuardCase{"twoNumberFieldsByFormat",
                  {"render", "--size", "8x8", "-n", "2", "--format", "sequence", "-o", "seq%d_%02d.gif"}, 2,
                  "-o seq%d_%02d.gif: more than one frame number field; give one (%04d)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A settings record edited in place: it is read whole before anything is written.
TEST(GuardedOutput, SettingsRecordSavedOverItself) {
    ScratchFolder folder;
    ASSERT_EQ(RunHost(folder.path, {"info", "cuboids", "--save-settings", "r.bin"}).status, 0);
    const RunResult run =
        RunHost(folder.path, {"info", "cuboids", "--settings", "r.bin", "--set", "columns=7", "--save-settings", "r.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(RunHost(folder.path, {"info", "cuboids", "--set", "columns=7", "--save-settings", "s.bin"}).status, 0);
    ASSERT_EQ(RunHost(folder.path, {"info", "cuboids", "--save-settings", "d.bin"}).status, 0);
    EXPECT_EQ(ReadWholeFile(folder.Path("r.bin")), ReadWholeFile(folder.Path("s.bin")));
    EXPECT_NE(ReadWholeFile(folder.Path("r.bin")), ReadWholeFile(folder.Path("d.bin")));
}

// An output that is a symbolic link to a file is written through: the file it names gets the
// output, the link stays a link. The widest number field still makes frames.
TEST(GuardedOutput, LinkIsWrittenThrough) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.Path("real"));
    WriteWholeFile(folder.Path("real/old.gif"), std::vector<uint8_t>{'o', 'l', 'd'});
    std::filesystem::create_symlink("real/old.gif", folder.Path("out.gif"));
    const RunResult run = RunHost(folder.path, {"render", "--size", "8x8", "-n", "3", "-o", "out.gif"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("out.gif")));
    EXPECT_EQ(ReadAllFrames(folder.Path("real/old.gif")).size(), 3u);
    EXPECT_EQ(std::filesystem::read_symlink(folder.Path("out.gif")), "real/old.gif");
    const std::map<std::string, std::string> after = Snapshot(folder.path);
    EXPECT_EQ(after.size(), 3u);  // out.gif, real and real/old.gif: no temporary file left

    const RunResult wide = RunHost(folder.path, {"render", "--size", "8x8", "-n", "2", "-o", "w%0100d.png"});
    ASSERT_EQ(wide.status, 0) << wide.err;
    EXPECT_TRUE(std::filesystem::exists(folder.Path("w" + std::string(99, '0') + "1.png")));
}

}  // namespace
