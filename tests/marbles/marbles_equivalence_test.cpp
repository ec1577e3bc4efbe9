// The effect's frame path against the literal reading of every step: the same bytes, in the
// rectangle and around it, over many frames.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "literal_marbles.h"
#include "marble_grid.h"
#include "marble_motion.h"
#include "marbles_frame.h"
#include "common/test_frames.h"
#include "marbles_timing.h"
#include "settings_generator.h"

namespace {

using test_frames::FrameSet;
using test_frames::kGuardByte;
using test_frames::MakeFrameSet;
using test_frames::Pattern;

// Most tests here go through RendersLikeLiteral, which draws one request twice, on two frame sets
// made from the same seed, and compares results, guards and then each byte of the output. They
// differ in what they feed it: presets over the transition, random settings, damaged fields, tiny
// marbles and very thin rectangles. CountNearEyeSpheres serves a separate question, whether
// leaving out marbles close to the eye changes a picture, and draws such marbles one at a time to
// find out.
struct FrameCase {
    int32_t frameWidth, frameRows;
    int32_t rectX, rectY, rectWidth, rectHeight;
    bool halfHeight;
};

// Renders the rectangle both ways from the same frames and reports the first differing byte.
::testing::AssertionResult RendersLikeLiteral(const FrameCase& c, const MarblesSettings& input,
                                              float progress, uint32_t seed) {
    // Both requests point to this one copy, so the two renderers read identical settings.
    MarblesSettings settings = input;
    // The same pattern and seed give both sets equal pictures, while each renderer writes to an
    // output of its own.
    FrameSet fast = MakeFrameSet(c.frameWidth, c.frameRows, Pattern::Detail, seed);
    FrameSet literal = MakeFrameSet(c.frameWidth, c.frameRows, Pattern::Detail, seed);
    const EffectRequest fastRequest =
        FrameRequest(fast, &settings, progress, {c.rectX, c.rectY, c.rectWidth, c.rectHeight});
    const EffectRequest literalRequest =
        FrameRequest(literal, &settings, progress, {c.rectX, c.rectY, c.rectWidth, c.rectHeight});
    FrameSetup fastSetup, literalSetup;
    if (DecodeFrameRequest(&fastRequest, c.halfHeight, &fastSetup) != FrameDecode::Render ||
        DecodeFrameRequest(&literalRequest, c.halfHeight, &literalSetup) != FrameDecode::Render) {
        return ::testing::AssertionFailure() << "rectangle not rendered";
    }
    const int32_t fastResult = RenderMarblesFrame(fastSetup, settings);
    const int32_t literalResult = RenderMarblesLiterally(literalSetup, settings);
    if (fastResult != literalResult) {
        return ::testing::AssertionFailure() << "results " << fastResult << " / " << literalResult;
    }
    // Checked before the frame bytes, because the loop below stays within stride times rows and
    // would not see a write beyond them.
    if (!GuardsIntact(fast) || !GuardsIntact(literal)) {
        return ::testing::AssertionFailure() << "a byte outside the frames written";
    }
    // Covers whole strides, so the padding at the end of each row is compared too.
    const size_t frameBytes = static_cast<size_t>(fast.output.stride) * fast.output.rows;
    for (size_t i = 0; i < frameBytes; ++i) {
        const int32_t row = static_cast<int32_t>(i / fast.output.stride);
        // Padding falls into a column past the picture. With 157 columns a row holds 471 pixel
        // bytes, and a padding byte at 471 gives column 157, which is outside even a rectangle of
        // full width.
        const int32_t column = static_cast<int32_t>(i % fast.output.stride) / 3;
        const bool inside = row >= c.rectY && row < c.rectY + c.rectHeight && column >= c.rectX &&
                            column < c.rectX + c.rectWidth;
        // Comparing the two outputs would miss a stray byte that both renderers write alike, so
        // the bytes around the rectangle are held to the guard value first. The comparison that
        // follows then binds the literal output to it as well.
        if (!inside && Bits(fast.output)[i] != kGuardByte) {
            return ::testing::AssertionFailure() << "byte " << i << " outside the rectangle";
        }
        if (Bits(fast.output)[i] != Bits(literal.output)[i]) {
            return ::testing::AssertionFailure()
                   << "byte " << i << " (row " << i / fast.output.stride << ", column "
                   << (i % fast.output.stride) / 3 << "): " << int{Bits(fast.output)[i]}
                   << " instead of " << int{Bits(literal.output)[i]} << " at progress " << progress;
        }
    }
    return ::testing::AssertionSuccess();
}

// Closer together near both ends, where the fades lie. For preset 0, whose cross-fade time is
// 0.14, the list has steps before, at and just after the end of that fade.
const float kProgressSteps[] = {0.0f, 0.03f, 0.1f,  0.14f, 0.17f, 0.2f,  0.26f, 0.35f,
                                0.5f, 0.62f, 0.75f, 0.83f, 0.9f,  0.95f, 0.99f, 1.0f};

TEST(MarblesEquivalenceTest, PresetsOverTheWholeTransition) {
    const FrameCase cases[] = {
        {160, 120, 0, 0, 160, 120, false},
        {157, 93, 0, 0, 157, 93, false},   // odd width: padded rows
        {157, 93, 0, 0, 157, 93, true},    // every stored row stands for two render rows
        {203, 77, 11, 5, 170, 61, false},  // rectangle inside a larger frame
    };
    for (const FrameCase& c : cases) {
        for (int32_t preset = 0; preset < kMarblesPresetCount; ++preset) {
            MarblesSettings settings = Preset(preset);
            settings.size = 0.07f;  // enough marbles on a small frame
            for (float progress : kProgressSteps) {
                EXPECT_TRUE(RendersLikeLiteral(c, settings, progress, preset + 1))
                    << "preset " << preset << ", frame " << c.frameWidth << "x" << c.frameRows;
            }
        }
    }
}

TEST(MarblesEquivalenceTest, DefaultSizeOnAStandardFrame) {
    const FrameCase standard{720, 576, 0, 0, 720, 576, false};
    // 288 stored rows at half height stand for 576 render rows, so the marbles are laid out for
    // the same render size as in the standard frame.
    const FrameCase halfRows{720, 288, 0, 0, 720, 288, true};
    for (int32_t preset = 0; preset < kMarblesPresetCount; ++preset) {
        for (float progress : {0.1f, 0.2f, 0.5f, 0.9f}) {
            EXPECT_TRUE(RendersLikeLiteral(standard, Preset(preset), progress, 7)) << preset;
        }
        EXPECT_TRUE(RendersLikeLiteral(halfRows, Preset(preset), 0.8f, 8)) << preset;
    }
}

// How many of the frame's marbles lie ahead of the eye by no more than their radius, and how
// many of those would write a pixel if they were drawn, each alone and opaque, into the
// render space of the frame.
struct NearEyeCount {
    // visible cannot exceed spheres: a marble is tested for pixels only after it has been counted
    // as near.
    int32_t spheres, visible;
};
// Goes through the stages of a frame in order: grid, marbles coloured from a source, movement,
// light. The height is in render rows. Each near marble is then drawn by the literal routine into
// a target of its own.
NearEyeCount CountNearEyeSpheres(const MarblesSettings& settings, int32_t width, int32_t height,
                                 int32_t rowDivisor, float progress) {
    const MarbleGrid grid = LayOutMarbleGrid(width, height, settings.size);
    // Stored rows are render rows over the divisor: 1080 render rows with divisor 2 are held in
    // 540.
    const int32_t rows = height / rowDivisor, stride = width * 3;
    std::vector<uint8_t> black(static_cast<size_t>(stride) * rows);
    const ImageView source{black.data(), 3, stride, width, height, rowDivisor};
    std::vector<Marble> marbles(static_cast<size_t>(grid.count));
    std::vector<uint32_t> scratch(static_cast<size_t>(MarbleScratchSize(width)));
    BuildMarbles(source, grid, marbles.data(), scratch.data());
    const float movement = MarblesTimingAt(settings, progress).movement;
    MoveMarbles(settings, grid, width, height, movement, marbles.data());
    const MarbleLight light = MarbleLightAt(settings, movement);
    const MarbleShade shade{0, settings.shadeImpact, settings.shadeGloss};
    // Through float first, so large distances are rounded before the sum in double: 4294967295
    // becomes 4294967296.
    const double eye = static_cast<float>(settings.eyeDistance);
    NearEyeCount count{0, 0};
    for (const Marble& marble : marbles) {
        const double ahead = eye + marble.centre.z;
        // Written as a negated test so that a NaN distance is skipped as well. With a radius of
        // 10, marbles 2 or 10 ahead count; those at 0, behind the eye or 10.5 ahead do not.
        if (!(ahead > 0.0 && ahead <= grid.radius)) continue;
        ++count.spheres;
        // A fresh target for each marble, as pixels left by an earlier one would make a later one
        // look visible.
        std::vector<uint8_t> pixels(black.size(), kGuardByte);
        const ImageView target{pixels.data(), 3, stride, width, height, rowDivisor};
        // Opaque, and with near-eye drawing switched on, so that the marble the frame path leaves
        // out gets its chance to write.
        DrawMarbleLiterally(&target, &light, &marble.centre, grid.radius, &shade, 1.0f,
                            NearEyeSpheres::Drawn);
        for (uint8_t value : pixels) {
            if (value != kGuardByte) {
                ++count.visible;
                // One written byte is enough; going on would count the same marble again for every
                // further byte.
                break;
            }
        }
    }
    return count;
}

TEST(MarblesEquivalenceTest, SkippingSpheresAtTheEyeChangesOnlyBoardSamplesEnd) {
    // "Board Sample" ends with every marble about 2 pixels ahead of the eye; drawn, they would
    // veil the whole end picture.
    EXPECT_GT(CountNearEyeSpheres(Preset(1), 720, 576, 1, 1.0f).visible, 0);
    // In the frames users see of the other presets (the nine of a contact sheet, the fifty of
    // a two-second render, the benchmark's 0.2, 0.5 and 0.9) every such sphere lies far off
    // the picture's axis, so that its enlarged disc misses the picture: skipping it changes no
    // pixel (a marble that writes nothing does not change what the others write).
    std::vector<float> progressValues = {0.2f, 0.5f, 0.9f};
    // Nine evenly spaced values, 0, 0.125 and so on up to 1; the next line adds fifty from 0 to 1.
    // Together with the first three that makes 62 progress values for each size and divisor.
    for (int32_t k = 0; k <= 8; ++k) progressValues.push_back(k / 8.0f);
    for (int32_t k = 0; k <= 49; ++k) progressValues.push_back(k / 49.0f);
    struct Size {
        int32_t width, height;
    };
    const Size sizes[] = {{1920, 1080}, {1280, 720}, {720, 576}, {640, 360}, {320, 240}};
    int32_t spheres = 0;
    // Preset 1 is left out because its near marbles do show, as the first check of this test
    // requires.
    for (int32_t preset : {0, 2, 3, 4}) {
        const MarblesSettings settings = Preset(preset);
        for (const Size& size : sizes) {
            for (int32_t rowDivisor : {1, 2}) {
                for (float progress : progressValues) {
                    const NearEyeCount count = CountNearEyeSpheres(
                        settings, size.width, size.height, rowDivisor, progress);
                    EXPECT_EQ(count.visible, 0)
                        << "preset " << preset << ", " << size.width << " x " << size.height
                        << ", row divisor " << rowDivisor << ", progress " << progress;
                    // Summed over all combinations, since a single frame may well have no marble
                    // near the eye.
                    spheres += count.spheres;
                }
            }
        }
    }
    EXPECT_GT(spheres, 0);  // there are such spheres: the check above is not empty
}

TEST(MarblesEquivalenceTest, RandomSettingsProgressAndRectangles) {
    SettingsGenerator generator{0x1234567u};
    for (int32_t frame = 0; frame < 300; ++frame) {
        const MarblesSettings settings = generator.Settings();
        const int32_t frameWidth = generator.Whole(20, 190);
        const int32_t frameRows = generator.Whole(10, 110);
        FrameCase c{frameWidth, frameRows, 0, 0, frameWidth, frameRows, generator.OneIn(3)};
        if (generator.OneIn(2)) {
            c.rectX = generator.Whole(0, frameWidth / 3);
            c.rectY = generator.Whole(0, frameRows / 3);
            // The upper bound depends on the corner chosen before, which keeps the rectangle
            // inside the frame. With 20 columns, rectX is at most 6, and from there the width may
            // be 1 to 14.
            c.rectWidth = generator.Whole(1, frameWidth - c.rectX);
            c.rectHeight = generator.Whole(1, frameRows - c.rectY);
        }
        // Runs past both ends, so the two paths must also agree on progress below 0 and above 1.
        const float progress = generator.Uniform(-0.2f, 1.2f);
        EXPECT_TRUE(RendersLikeLiteral(c, settings, progress, frame)) << "frame " << frame;
    }
}

TEST(MarblesEquivalenceTest, DamagedFloatFields) {
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              0.0f,
                              -1.0f,
                              1e30f,
                              1e-30f};
    const FrameCase c{64, 48, 0, 0, 64, 48, false};
    // Byte offsets of the float fields (light positions included).
    const size_t floatFields[] = {0, 4, 8, 12, 16, 48, 52, 56, 64, 68, 72, 76, 80, 84};
    for (size_t offset : floatFields) {
        for (float special : specials) {
            for (int32_t preset : {0, 1, 3, 4}) {
                MarblesSettings settings = Preset(preset);
                // Set before the special value is copied in; the other way round, it would undo
                // the damage whenever the offset is that of size itself.
                settings.size = 0.1f;
                // Copied as raw bytes, which lets one loop reach every listed field by offset and
                // keeps the bits of a NaN as they are.
                std::memcpy(reinterpret_cast<uint8_t*>(&settings) + offset, &special,
                            sizeof special);
                for (float progress : {0.1f, 0.5f, 0.9f}) {
                    EXPECT_TRUE(RendersLikeLiteral(c, settings, progress, 3))
                        << "offset " << offset << " value " << special << " preset " << preset;
                }
            }
        }
    }
}

TEST(MarblesEquivalenceTest, ExtremeWholeNumberFieldsAndProgress) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as none of the lambdas below captures anything.
        void (*apply)(MarblesSettings&);
    };
    const Case cases[] = {
        {"eye distance 0", [](MarblesSettings& s) { s.eyeDistance = 0; }},
        {"eye distance 1", [](MarblesSettings& s) { s.eyeDistance = 1; }},
        {"eye distance maximal", [](MarblesSettings& s) { s.eyeDistance = UINT32_MAX; }},
        {"gloss negative", [](MarblesSettings& s) { s.shadeGloss = -5; }},
        {"gloss minimal", [](MarblesSettings& s) { s.shadeGloss = INT32_MIN; }},
        {"gloss maximal", [](MarblesSettings& s) { s.shadeGloss = INT32_MAX; }},
        {"gloss 0", [](MarblesSettings& s) { s.shadeGloss = 0; }},
        {"rotations minimal",
         [](MarblesSettings& s) { s.relRotateX = s.relRotateY = s.relRotateZ = INT32_MIN; }},
        {"rotations maximal",
         [](MarblesSettings& s) { s.relRotateX = s.relRotateY = s.relRotateZ = INT32_MAX; }},
        {"light rotations extreme",
         [](MarblesSettings& s) {
             // Opposite extremes in one case, so the lowest and the highest angle meet in the same
             // light.
             s.lightRotateX = INT32_MIN;
             s.lightRotateY = INT32_MAX;
         }},
        {"light at the origin",
         [](MarblesSettings& s) {
             // A position of length 0 gives no direction towards the light.
             s.lightPos1 = Vector3{0, 0, 0};
         }},
        {"light mode unknown", [](MarblesSettings& s) { s.lightMode = 99; }},
        {"motion unknown", [](MarblesSettings& s) { s.motion = INT32_MIN; }},
    };
    const FrameCase c{64, 48, 0, 0, 64, 48, false};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& k : cases) {
        for (int32_t preset : {0, 1, 3, 4}) {
            MarblesSettings settings = Preset(preset);
            settings.size = 0.1f;
            k.apply(settings);
            // NaN makes every ordered comparison false, so what a limit does with it depends on
            // how its test is written; both paths have to come out the same. The infinities, -3
            // and 7 lie outside the transition on either side.
            for (float progress : {0.1f, 0.5f, 0.9f, nan, inf, -inf, -3.0f, 7.0f}) {
                EXPECT_TRUE(RendersLikeLiteral(c, settings, progress, 5))
                    << k.what << ", preset " << preset << ", progress " << progress;
            }
        }
    }
}

}  // namespace

namespace {

TEST(MarblesEquivalenceTest, SizesBelowTheDialogsSmallestOnSmallRectangles) {
    // Marbles of less than a pixel are drawn a pixel across; the dialog's smallest size on a
    // rectangle narrower than 100 pixels keeps its sub-pixel marbles.
    const FrameCase cases[] = {
        {29, 17, 0, 0, 29, 17, false},
        {31, 22, 3, 2, 23, 17, true},
    };
    for (const FrameCase& c : cases) {
        // Size 0.01 comes to one pixel at 100 columns, so on 29 columns it is 0.29 of a pixel and
        // 0.02 is 0.58. The values below 0.01 go down to a size that is almost nothing.
        for (float size : {0.000447f, 0.009f, 1e-30f, 0.01f, 0.02f}) {
            MarblesSettings settings = Preset(2);
            settings.size = size;
            for (float progress : {0.3f, 0.7f}) {
                EXPECT_TRUE(RendersLikeLiteral(c, settings, progress, 3)) << size;
            }
        }
    }
}

TEST(MarblesEquivalenceTest, OneColumnOrOneRowRectangles) {
    // No marble draws on such a rectangle; the frame path lays out none.
    const FrameCase cases[] = {
        {9, 30, 4, 0, 1, 30, false},
        {30, 9, 0, 4, 30, 1, false},
        {30, 9, 2, 3, 2, 1, true},  // one stored row, two render rows
    };
    for (const FrameCase& c : cases) {
        // With no marble drawn, the sizes must not upset what is left to compare: the background,
        // the fades and the untouched bytes around the thin rectangle.
        for (float size : {0.2f, 0.5f, 0.0f}) {
            MarblesSettings settings = Preset(1);
            settings.size = size;
            for (float progress : {0.1f, 0.5f, 0.95f}) {
                EXPECT_TRUE(RendersLikeLiteral(c, settings, progress, 5)) << size;
            }
        }
    }
}

}  // namespace
