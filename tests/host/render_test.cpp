// vfxhost render: frames equal direct plug-in calls, the request carries the right progress,
// rectangle, halfHeight and picture rows, and fields are woven from two half-height renders.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstring>

#include "cuboids/cuboids_settings.h"
#include "host_test_util.h"
#include "marbles/marbles_settings.h"
#include "media_reader.h"
#include "pending_file.h"
#include "png_encoder.h"
#include "probe/probe_record.h"

namespace {

void WritePicture(const std::string& path, const Frame& frame) {
    WriteWholeFile(path, EncodePng(frame));
}

std::vector<uint8_t> ReadBytes(const std::string& path) { return ReadWholeFile(path); }

// The settings record a user gets from the default and a preset, built with the effects' own
// preset loaders.
std::vector<uint8_t> PresetRecord(const std::string& plugin, int32_t preset) {
    if (plugin == "morvak20") {
        CuboidsSettings record;
        std::memset(&record, 0, sizeof record);
        LoadCuboidsPreset(&record, preset);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
        return std::vector<uint8_t>(bytes, bytes + sizeof record);
    }
    MarblesSettings record;
    std::memset(&record, 0, sizeof record);
    LoadMarblesPreset(&record, preset);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(bytes, bytes + sizeof record);
}

struct DirectCase {
    const char* name;
    const char* plugin;
    const char* preset;  // as given on the command line
    int32_t presetIndex;
    const char* extraSet;  // a --set, or null
};
// Cases print as their names, so that test names stay the same from run to run.
void PrintTo(const DirectCase& testCase, std::ostream* out) { *out << testCase.name; }


class RenderMatchesDirectCalls : public ::testing::TestWithParam<DirectCase> {};

TEST_P(RenderMatchesDirectCalls, FrameForFrame) {
    const DirectCase& c = GetParam();
    ScratchFolder folder;
    ASSERT_EQ(RunHost(folder.path, {"samples", "a.png", "b.png", "--size", "46x30"}).status, 0);
    std::vector<std::string> args = {"render", "a.png", "b.png", "-e", c.plugin, "-p", c.preset,
                                     "-n", "5", "-o", "f%02d.png", "--save-settings", "s.bin"};
    if (c.extraSet != nullptr) args.insert(args.end(), {"--set", c.extraSet});
    const RunResult run = RunHost(folder.path, args);
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<uint8_t> settings = PresetRecord(c.plugin, c.presetIndex);
    if (c.extraSet != nullptr) {
        // Only columns is changed this way in the table below.
        const int32_t columns = std::atoi(std::strchr(c.extraSet, '=') + 1);
        std::memcpy(settings.data() + offsetof(CuboidsSettings, columns), &columns, 4);
    }
    EXPECT_EQ(ReadBytes(folder.Path("s.bin")), settings);

    const Frame from = LoadPicture(folder.Path("a.png"));
    const Frame to = LoadPicture(folder.Path("b.png"));
    DirectPlugin plugin(BuildPlugin(c.plugin));
    for (int k = 0; k < 5; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "f%02d.png", k);
        const Frame rendered = LoadPicture(folder.Path(name));
        const Frame direct = plugin.Render(from, to, k / 4.0f, settings, 0);
        EXPECT_TRUE(SamePixels(rendered, direct)) << c.plugin << " frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothEffects, RenderMatchesDirectCalls,
    ::testing::Values(DirectCase{"cuboidsWave", "morvak20", "3", 3, nullptr},
                      DirectCase{"cuboidsHighFly", "morvak20", "high fly", 4, nullptr},
                      DirectCase{"cuboidsSlicesColumns", "morvak20", "weird slices 2", 2, "columns=7"},
                      DirectCase{"marblesTub", "morvak18", "0", 0, nullptr},
                      DirectCase{"marblesRandom", "morvak18", "Random Sample", 3, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The probe's pixel for a frame rendered from from and to at progress with halfHeight.
void ExpectProbePixel(const uint8_t* got, const uint8_t* from, const uint8_t* to, double progress,
                      bool halfHeight, const std::string& where) {
    EXPECT_EQ(got[0], from[0]) << where;
    EXPECT_EQ(got[1], to[1]) << where;
    EXPECT_EQ(got[2], std::lround(progress * 100) + (halfHeight ? 128 : 0)) << where;
}

struct GeometryCase {
    const char* name;
    int32_t width, height;
    std::vector<std::string> options;
    int32_t rectX, rectY, rectWidth, rectHeight;  // stored rows from the bottom
    bool halfHeight;
};
// Cases print as their names, so that test names stay the same from run to run.
void PrintTo(const GeometryCase& testCase, std::ostream* out) { *out << testCase.name; }


class RenderGeometry : public ::testing::TestWithParam<GeometryCase> {};

// Odd widths give padded rows; the rectangle counts stored rows from the bottom; pixels outside
// it stay black; every frame carries progress k / (n - 1).
TEST_P(RenderGeometry, ProbeSeesTheRequest) {
    const GeometryCase& c = GetParam();
    ScratchFolder folder;
    const Frame from = PatternFrame(c.width, c.height, 1);
    const Frame to = PatternFrame(c.width, c.height, 2);
    WritePicture(folder.Path("a.png"), from);
    WritePicture(folder.Path("b.png"), to);
    std::vector<std::string> args = {"render", "a.png", "b.png", "-e", ProbePlugin(),
                                     "-n", "3", "-o", "f%d.png"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult run = RunHost(folder.path, args);
    ASSERT_EQ(run.status, 0) << run.err;
    for (int k = 0; k < 3; ++k) {
        const Frame frame = LoadPicture(folder.Path("f" + std::to_string(k) + ".png"));
        ASSERT_EQ(frame.width, c.width);
        ASSERT_EQ(frame.height, c.height);
        for (int32_t r = 0; r < c.height; ++r) {
            for (int32_t x = 0; x < c.width; ++x) {
                const std::string where = std::string(c.name) + " frame " + std::to_string(k) +
                                          " x " + std::to_string(x) + " row " + std::to_string(r);
                const uint8_t* got = StoredRow(frame, r) + 3 * x;
                const bool inside = x >= c.rectX && x < c.rectX + c.rectWidth && r >= c.rectY &&
                                    r < c.rectY + c.rectHeight;
                if (inside) {
                    ExpectProbePixel(got, StoredRow(from, r) + 3 * x, StoredRow(to, r) + 3 * x,
                                     k / 2.0, c.halfHeight, where);
                } else {
                    EXPECT_EQ(got[0] | got[1] | got[2], 0) << where;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RenderGeometry,
    ::testing::Values(GeometryCase{"whole", 13, 7, {}, 0, 0, 13, 7, false},
                      GeometryCase{"rect", 13, 9, {"--rect", "2,1,5,3"}, 2, 1, 5, 3, false},
                      GeometryCase{"halfHeight", 10, 6, {"--half-height"}, 0, 0, 10, 6, true}),
    [](const auto& info) { return std::string(info.param.name); });

// With fields, each picture row belongs to one field: the top field (picture rows 0, 2, ...)
// is rendered first with tff and second with bff; field j of the 2n fields has progress
// j / (2n - 1); both fields are rendered with halfHeight set from their own rows, and only
// the rows of the rectangle are drawn.
struct FieldCase {
    const char* name;
    std::vector<std::string> options;
    bool topFirst;
    int32_t rectFirstRow, rectRows;  // stored rows from the bottom
};
// Cases print as their names, so that test names stay the same from run to run.
void PrintTo(const FieldCase& testCase, std::ostream* out) { *out << testCase.name; }


class RenderFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(RenderFields, WeavesTwoHalfHeightRenders) {
    const FieldCase& c = GetParam();
    constexpr int32_t kWidth = 6, kHeight = 9, kFrames = 3;
    ScratchFolder folder;
    const Frame from = PatternFrame(kWidth, kHeight, 3);
    const Frame to = PatternFrame(kWidth, kHeight, 4);
    WritePicture(folder.Path("a.png"), from);
    WritePicture(folder.Path("b.png"), to);
    std::vector<std::string> args = {"render", "a.png", "b.png", "-e", ProbePlugin(), "-n",
                                     std::to_string(kFrames), "-o", "f%d.png"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult run = RunHost(folder.path, args);
    ASSERT_EQ(run.status, 0) << run.err;
    for (int k = 0; k < kFrames; ++k) {
        const Frame frame = LoadPicture(folder.Path("f" + std::to_string(k) + ".png"));
        for (int32_t t = 0; t < kHeight; ++t) {
            const int32_t stored = kHeight - 1 - t;
            const bool inside = stored >= c.rectFirstRow && stored < c.rectFirstRow + c.rectRows;
            const bool topField = t % 2 == 0;
            const int field = 2 * k + (topField == c.topFirst ? 0 : 1);
            for (int32_t x = 0; x < kWidth; ++x) {
                const std::string where = std::string(c.name) + " frame " + std::to_string(k) +
                                          " row " + std::to_string(t);
                const uint8_t* got = PixelFromTop(frame, x, t);
                if (!inside) {
                    EXPECT_EQ(got[0] | got[1] | got[2], 0) << where;
                    continue;
                }
                ExpectProbePixel(got, PixelFromTop(from, x, t), PixelFromTop(to, x, t),
                                 field / (2.0 * kFrames - 1), true, where);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, RenderFields,
    ::testing::Values(FieldCase{"tff", {"--fields"}, true, 0, 9},
                      FieldCase{"bff", {"--fields=bff"}, false, 0, 9},
                      FieldCase{"rect", {"--fields", "--rect", "0,2,6,4"}, true, 2, 4},
                      FieldCase{"oddRect", {"--fields=bff", "--rect", "0,3,6,5"}, false, 3, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Pictures reach the plug-in bottom-up as the editor stores them: a BMP file's first stored
// row (its bottom row) is stored row 0 of the frame, and a rendered PNG keeps that row at the
// bottom. The BMP is written byte by byte here, so the orientation does not rest on the
// host's own writer.
TEST(PictureRows, BottomRowIsStoredRowZero) {
    ScratchFolder folder;
    // 2 x 2 pixels, 24 bits: rows of 6 bytes padded to 8; bottom row red, top row blue.
    std::vector<uint8_t> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                                40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                                16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> rows = {0, 0, 255, 0, 0, 255, 0, 0,   // bottom: red, red
                                       255, 0, 0, 255, 0, 0, 0, 0};  // top: blue, blue
    bmp.insert(bmp.end(), rows.begin(), rows.end());
    WriteWholeFile(folder.Path("p.bmp"), bmp);
    const Frame picture = LoadPicture(folder.Path("p.bmp"));
    EXPECT_EQ(StoredRow(picture, 0)[2], 255);  // red at the bottom
    EXPECT_EQ(StoredRow(picture, 1)[0], 255);  // blue at the top

    const RunResult run = RunHost(folder.path, {"render", "p.bmp", "p.bmp", "-e", ProbePlugin(), "--at",
                                                "0", "-o", "o.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Frame out = LoadPicture(folder.Path("o.png"));
    EXPECT_EQ(StoredRow(out, 0)[0], 0);    // blue channel from the red bottom row
    EXPECT_EQ(StoredRow(out, 1)[0], 255);  // blue channel from the blue top row
}

// Without pictures the transition runs between the built-in pictures, the same ones the
// samples command writes, at the requested size.
TEST(RenderBuiltInPictures, AreTheSamplePictures) {
    ScratchFolder folder;
    ASSERT_EQ(RunHost(folder.path, {"samples", "a.png", "b.png", "--size", "40x24"}).status, 0);
    const RunResult run = RunHost(folder.path, {"render", "-e", ProbePlugin(), "--size", "40x24",
                                                "-n", "2", "-o", "f%d.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Frame a = LoadPicture(folder.Path("a.png"));
    const Frame b = LoadPicture(folder.Path("b.png"));
    EXPECT_FALSE(SamePixels(a, b));
    const Frame last = LoadPicture(folder.Path("f1.png"));
    for (int32_t t = 0; t < 24; ++t) {
        for (int32_t x = 0; x < 40; ++x) {
            ExpectProbePixel(PixelFromTop(last, x, t), PixelFromTop(a, x, t), PixelFromTop(b, x, t),
                             1.0, false, "row " + std::to_string(t));
        }
    }
}

// --at renders one frame at that progress into a single PNG.
TEST(RenderAt, OneFrameAtTheGivenProgress) {
    ScratchFolder folder;
    const Frame from = PatternFrame(8, 5, 5), to = PatternFrame(8, 5, 6);
    WritePicture(folder.Path("a.png"), from);
    WritePicture(folder.Path("b.png"), to);
    const RunResult run = RunHost(folder.path, {"render", "a.png", "b.png", "-e", ProbePlugin(),
                                                "--at", "0.37", "-o", "one.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Frame frame = LoadPicture(folder.Path("one.png"));
    ExpectProbePixel(PixelFromTop(frame, 3, 2), PixelFromTop(from, 3, 2), PixelFromTop(to, 3, 2),
                     0.37, false, "pixel 3,2");
}

// --scale stretches a picture of another size to the frame size: a picture of one colour
// stays that colour everywhere.
TEST(RenderScale, FitsTheSecondPictureToTheFirst) {
    ScratchFolder folder;
    Frame small = MakeFrame(5, 3);
    for (int32_t r = 0; r < 3; ++r) {
        for (int32_t x = 0; x < 5; ++x) std::memcpy(StoredRow(small, r) + 3 * x, "\x20\x90\xD0", 3);
    }
    WritePicture(folder.Path("a.png"), PatternFrame(12, 8, 1));
    WritePicture(folder.Path("small.png"), small);
    const RunResult run = RunHost(folder.path, {"render", "a.png", "small.png", "--scale", "-e", ProbePlugin(),
                                                "--at", "1", "-o", "o.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Frame out = LoadPicture(folder.Path("o.png"));
    ASSERT_EQ(out.width, 12);
    ASSERT_EQ(out.height, 8);
    for (int32_t r = 0; r < 8; ++r) {
        for (int32_t x = 0; x < 12; ++x) EXPECT_EQ(StoredRow(out, r)[3 * x + 1], 0x90) << x << "," << r;
    }
}

// A JPEG (full-range YUV) reaches the plug-in with its colours: a gradient over the whole
// range from black to white comes back within the loss of the compression.
TEST(PictureFormats, JpegKeepsItsColours) {
    ScratchFolder folder;
    Frame gradient = MakeFrame(32, 24);
    for (int32_t t = 0; t < 24; ++t) {
        for (int32_t x = 0; x < 32; ++x) {
            uint8_t* pixel = PictureRow(gradient, t) + 3 * x;
            pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>(x * 255 / 31);
        }
    }
    WriteWholeFile(folder.Path("a.jpg"), EncodeJpeg(gradient));
    const RunResult run = RunHost(folder.path, {"render", "a.jpg", "a.jpg", "-e", ProbePlugin(), "--at",
                                                "0", "-o", "o.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Frame out = LoadPicture(folder.Path("o.png"));
    for (int32_t t = 0; t < 24; ++t) {
        for (int32_t x = 0; x < 32; ++x) {
            EXPECT_NEAR(PixelFromTop(out, x, t)[0], PixelFromTop(gradient, x, t)[0], 6) << x << "," << t;
            EXPECT_NEAR(PixelFromTop(out, x, t)[1], PixelFromTop(gradient, x, t)[1], 6) << x << "," << t;
        }
    }
}

// Frames rendered on several threads come out in order and equal those of one thread.
class RenderThreads : public ::testing::TestWithParam<const char*> {};

TEST_P(RenderThreads, SameFramesAsOneThread) {
    ScratchFolder folder;
    for (const char* threads : {"1", "4"}) {
        const RunResult run = RunHost(folder.path, {"render", "-e", GetParam(), "--size", "40x24", "-n", "12",
                                                    "-j", threads, "-o", std::string("t") + threads + "_%02d.png"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    for (int k = 0; k < 12; ++k) {
        char one[32], four[32];
        std::snprintf(one, sizeof one, "t1_%02d.png", k);
        std::snprintf(four, sizeof four, "t4_%02d.png", k);
        EXPECT_TRUE(SamePixels(LoadPicture(folder.Path(one)), LoadPicture(folder.Path(four)))) << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(BothEffects, RenderThreads, ::testing::Values("morvak20", "morvak18"));

}  // namespace
