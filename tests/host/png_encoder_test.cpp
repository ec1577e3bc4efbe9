// One PNG encoder kept open for a whole sequence gives each frame the bytes an encoder opened
// for that frame alone gives, also when the size changes between frames.
#include <gtest/gtest.h>

#include "host_test_util.h"
#include "media_reader.h"
#include "pending_file.h"
#include "png_encoder.h"

namespace {

TEST(PngEncoder, ReusedGivesTheBytesOfAFreshOne) {
    const Frame frames[] = {PatternFrame(16, 9, 1), PatternFrame(16, 9, 2), MakeFrame(16, 9),
                            PatternFrame(7, 5, 3), PatternFrame(16, 9, 4)};
    PngEncoder reused;
    for (const Frame& frame : frames) {
        const std::vector<uint8_t> bytes = EncodePng(reused, frame);
        EXPECT_EQ(bytes, EncodePng(frame));
        // And the file holds the frame.
        ScratchFolder folder;
        WriteWholeFile(folder.Path("f.png"), bytes);
        EXPECT_TRUE(SamePixels(LoadPicture(folder.Path("f.png")), frame));
    }
}

}  // namespace
