// The wider copies' marble roots and cosines (AVX2, AVX-512, where the machine has them) against
// the SSE2 ones: the same bits for every column value, and the same bytes for many whole frames
// rendered with each copy. Each copy's shaded runs and covered columns against a plain reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "common/test_frames.h"
#include "core/numeric.h"
#include "marbles_frame.h"
#include "common/vector_path_limit.h"
#include "marbles_vector_code.h"
#include "marbles_vector_code.h"
#include "settings_generator.h"

namespace {

// Runs of every length up to the renderer's 256 columns, with heights inside and outside the
// radius, zeros of both signs, infinities and not-a-numbers among the column values.
TEST(MarblesVectorPathTest, RootsMatchBitForBit) {
    SKIP_WITHOUT_AVX2();
    SettingsGenerator random{0xC0FFEEu};
    const double specials[] = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 1e300, 5e-324};
    for (int32_t count = 1; count <= 256; ++count) {
        for (int32_t trial = 0; trial < 4; ++trial) {
            const double radius = random.Uniform(0.5f, 400.0f);
            const double radiusSquared = static_cast<float>(radius * radius);
            std::vector<double> dxSquared(count + 1);
            for (double& d : dxSquared) {
                d = random.OneIn(20) ? specials[random.Whole(0, 5)]
                                     : static_cast<double>(random.Uniform(0.0f, 1.3f)) * radiusSquared;
            }
            const double dySquared = trial == 3 ? -0.0 : random.Uniform(0.0f, 0.5f) * radiusSquared;
            std::vector<double> narrow(count + 1, 7.0);
            kMarblesSse2Code.roots(dxSquared.data(), dySquared, radiusSquared, radius, count, narrow.data());
            for (VectorPath copy : AvailableVectorPaths()) {
                std::vector<double> wide(count + 1, 7.0);
                MarblesCodeFor(copy).roots(dxSquared.data(), dySquared, radiusSquared, radius, count, wide.data());
                ASSERT_EQ(0, std::memcmp(narrow.data(), wide.data(), narrow.size() * sizeof(double)))
                    << VectorPathName(copy) << " count " << count << " trial " << trial;
            }
        }
    }
}

// The cosine stage after the roots, for every gloss form, over heights of both signs and
// special values, with column terms that put the cosine on either side of zero.
TEST(MarblesVectorPathTest, CosinesMatchBitForBit) {
    SKIP_WITHOUT_AVX2();
    SettingsGenerator random{0xBEEFu};
    const double specials[] = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 1e-310};
    for (int32_t count = 1; count <= 256; ++count) {
        for (int32_t gloss = -2; gloss <= 5; ++gloss) {
            std::vector<double> heights(count + 1), normalX(count + 1);
            for (double& h : heights) {
                // Heights with more bits than a float holds, as the roots give them.
                h = random.OneIn(16) ? specials[random.Whole(0, 5)] : random.Uniform(-1.2f, 1.2f) / 3.0;
            }
            for (double& x : normalX) x = random.Uniform(-0.8f, 0.8f) / 7.0;
            const double normalY = random.Uniform(-0.5f, 0.5f);
            const double lightZ = random.Uniform(-1.0f, 1.0f);
            const double impact = random.OneIn(4) ? random.Uniform(-2.0f, 3.0f) : random.Uniform(0.0f, 1.0f);
            std::vector<double> narrowTerm = heights, narrowLit(count + 1, 7.0);
            kMarblesSse2Code.cosines(normalX.data(), normalY, lightZ, impact, gloss, count,
                                     narrowTerm.data(), narrowLit.data());
            for (VectorPath copy : AvailableVectorPaths()) {
                std::vector<double> wideTerm = heights, wideLit(count + 1, 7.0);
                MarblesCodeFor(copy).cosines(normalX.data(), normalY, lightZ, impact, gloss, count,
                                     wideTerm.data(), wideLit.data());
                ASSERT_EQ(0, std::memcmp(narrowTerm.data(), wideTerm.data(), wideTerm.size() * sizeof(double)))
                    << VectorPathName(copy) << " count " << count << " gloss " << gloss;
                ASSERT_EQ(0, std::memcmp(narrowLit.data(), wideLit.data(), wideLit.size() * sizeof(double)))
                    << VectorPathName(copy) << " count " << count << " gloss " << gloss;
            }
        }
    }
}

// Shading a run pixel by pixel in the plainest form: the signed height, the normal's z and the
// light cosine rounded to float, PowInt, truncation and clamping, then the opacity. Returns
// whether every channel value before the opacity stayed within +-2^30 or was not a number.
bool ShadeRunPlainly(const MarbleRunShading& m, const double* dxSquared, const double* normalX,
                     double dySquared, double normalY, uint8_t* pixel, int32_t count) {
    bool inRange = true;
    for (int32_t k = 0; k < count; ++k) {
        const double q = m.radiusSquared - (dxSquared[k] + dySquared);
        const double h = q >= 0.0 ? std::sqrt(q) : -std::sqrt(-q);
        bool lit = true;
        double e = 0.0;
        if (!m.flat) {
            const double normalZ = static_cast<float>(h / m.radius);
            const float cosine = static_cast<float>(normalZ * m.lightZ + normalY + normalX[k]);
            lit = cosine >= 0.0f;
            e = PowInt(lit ? cosine * m.impact : -static_cast<double>(cosine) * m.impact, m.gloss);
        }
        for (int32_t i = 0; i < 3; ++i) {
            const double value = lit ? m.marble[i] * (1.0 - e) + m.light[i] * e : m.marble[i] * (1.0 - e);
            inRange = inRange && !(std::fabs(value) > 0x1p30);
            const int32_t shaded = std::clamp(TruncToInt32(value), 0, 255);
            uint8_t& byte = pixel[3 * k + i];
            byte = static_cast<uint8_t>(
                m.opaque ? shaded : std::clamp(TruncToInt32(byte + (shaded - byte) * m.alpha), 0, 255));
        }
    }
    return inRange;
}

// A marble's shading with every gloss form, flat marbles, opacities blended in whole numbers,
// in doubles within 0..1 and outside it; colourInRange left for the caller.
MarbleRunShading RandomRunShading(SettingsGenerator& random) {
    const float opacities[] = {1.0f, 0.5f, 0.3f, 0x1p-23f, 1.25f, -0.4f};
    MarbleRunShading m{};
    m.radius = random.Uniform(0.5f, 300.0f);
    m.radiusSquared = static_cast<float>(m.radius * m.radius);
    m.lightZ = random.Uniform(-1.0f, 1.0f);
    m.impact = random.OneIn(4) ? random.Uniform(-2.0f, 3.0f) : random.Uniform(0.0f, 1.0f);
    m.gloss = random.Whole(-2, 6);
    m.flat = random.OneIn(8);
    m.alpha = opacities[random.Whole(0, 5)];
    m.opaque = m.alpha == 1.0;
    m.alphaWithinUnit = m.alpha >= 0.0 && m.alpha <= 1.0;
    m.blend = PrepareByteBlend(static_cast<float>(m.alpha));
    for (int32_t i = 0; i < 3; ++i) {
        m.marble[i] = random.Whole(0, 255);
        m.light[i] = random.Whole(0, 255);
    }
    return m;
}

const double kColumnSpecials[] = {std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(), 0.0, -0.0};

// Each copy's shaded runs against the plain reading, for runs of every length up to the
// longest, every shading form and column values with infinities and not-a-numbers among them;
// with the channel values declared within range where they are and, again, declared not.
TEST(MarblesVectorPathTest, ShadedRunsMatchThePlainReading) {
    SettingsGenerator random{0x5EEDu};
    const double* const specials = kColumnSpecials;
    constexpr int32_t kGuard = 16;
    for (int32_t count = 1; count <= kMarbleRunMax; ++count) {
        for (int32_t trial = 0; trial < 3; ++trial) {
            MarbleRunShading m = RandomRunShading(random);
            std::vector<double> dxSquared(count + kMarbleColumnSpare), normalX(count + kMarbleColumnSpare);
            const float centre = random.Uniform(-1.0f, static_cast<float>(count));
            for (int32_t k = 0; k < count + kMarbleColumnSpare; ++k) {
                const float dx = static_cast<float>(k - centre);
                dxSquared[k] = random.OneIn(40) ? specials[random.Whole(0, 3)] : static_cast<double>(dx) * dx;
                normalX[k] = static_cast<float>(dx / m.radius) * random.Uniform(-1.0f, 1.0f);
            }
            const float dy = random.Uniform(-1.1f, 1.1f) * static_cast<float>(m.radius);
            const double dySquared = static_cast<double>(dy) * dy;
            const double normalY = static_cast<float>(dy / m.radius) * random.Uniform(-1.0f, 1.0f);
            std::vector<uint8_t> old(3 * count + kGuard);
            for (uint8_t& byte : old) byte = static_cast<uint8_t>(random.Whole(0, 255));
            std::vector<uint8_t> expected = old;
            const bool inRange = ShadeRunPlainly(m, dxSquared.data(), normalX.data(), dySquared,
                                                 normalY, expected.data(), count);
            for (VectorPath copy : AvailableVectorPaths()) {
                for (const bool declaredInRange : {inRange, false}) {
                    m.colourInRange = declaredInRange;
                    std::vector<uint8_t> pixels = old;
                    MarblesCodeFor(copy).shadeRun(m, dxSquared.data(), normalX.data(), dySquared, normalY,
                                          pixels.data(), count);
                    ASSERT_EQ(expected, pixels)
                        << VectorPathName(copy) << " count " << count
                        << " trial " << trial << " gloss " << m.gloss << " alpha " << m.alpha
                        << (m.flat ? " flat" : "") << (declaredInRange ? " in range" : "");
                }
            }
        }
    }
}

// Many runs of one marble shaded in one call, as the renderer hands them over: runs of several
// rows and pieces of one row, of every length class around the stretches the copies work in,
// each against the plain reading of its own row.
TEST(MarblesVectorPathTest, ShadedRowsMatchThePlainReading) {
    SettingsGenerator random{0xA11CEu};
    for (int32_t trial = 0; trial < 400; ++trial) {
        MarbleRunShading m = RandomRunShading(random);
        const int32_t width = random.Whole(1, 600);
        const int32_t stride = 3 * width + 16;
        std::vector<double> dxSquared(width + kMarbleColumnSpare), normalX(width + kMarbleColumnSpare);
        const float centre = random.Uniform(-1.0f, static_cast<float>(width));
        for (size_t k = 0; k < dxSquared.size(); ++k) {
            const float dx = static_cast<float>(static_cast<double>(k) - centre);
            dxSquared[k] = random.OneIn(60) ? kColumnSpecials[random.Whole(0, 3)] : static_cast<double>(dx) * dx;
            normalX[k] = static_cast<float>(dx / m.radius) * random.Uniform(-1.0f, 1.0f);
        }
        const int32_t rowCount = random.Whole(1, 24);
        std::vector<uint8_t> old(static_cast<size_t>(stride) * rowCount);
        for (uint8_t& byte : old) byte = static_cast<uint8_t>(random.Whole(0, 255));
        std::vector<uint8_t> expected = old;
        std::vector<MarbleRowRun> runs;
        std::vector<int32_t> runRows;  // the row of each run
        bool inRange = true;
        for (int32_t row = 0; row < rowCount; ++row) {
            const float dy = random.Uniform(-1.1f, 1.1f) * static_cast<float>(m.radius);
            const double dySquared = static_cast<double>(dy) * dy;
            const double normalY = static_cast<float>(dy / m.radius) * random.Uniform(-1.0f, 1.0f);
            // One run, or two pieces with a gap, each at most kMarbleRunMax long.
            int32_t column = random.Whole(0, width - 1);
            for (int32_t piece = random.OneIn(3) ? 2 : 1; piece > 0 && column < width; --piece) {
                const int32_t longest = std::min(kMarbleRunMax, width - column);
                const int32_t count = random.OneIn(2) ? random.Whole(1, std::min(longest, 40))
                                                      : random.Whole(1, longest);
                runs.push_back(MarbleRowRun{dySquared, normalY, nullptr, column, count});
                runRows.push_back(row);
                const size_t at = static_cast<size_t>(row) * stride + 3 * static_cast<size_t>(column);
                inRange = ShadeRunPlainly(m, dxSquared.data() + column, normalX.data() + column,
                                          dySquared, normalY, expected.data() + at, count) && inRange;
                column += count + random.Whole(0, 3);
            }
        }
        for (VectorPath copy : AvailableVectorPaths()) {
            for (const bool declaredInRange : {inRange, false}) {
                m.colourInRange = declaredInRange;
                std::vector<uint8_t> actual = old;
                for (size_t i = 0; i < runs.size(); ++i) {
                    runs[i].pixel = actual.data() + static_cast<size_t>(runRows[i]) * stride +
                                    3 * static_cast<size_t>(runs[i].column);
                }
                MarblesCodeFor(copy).shadeRows(m, dxSquared.data(), normalX.data(), runs.data(),
                                       static_cast<int32_t>(runs.size()));
                ASSERT_EQ(expected, actual) << VectorPathName(copy) << " trial " << trial << " gloss " << m.gloss
                                            << " alpha " << m.alpha << (m.flat ? " flat" : "")
                                            << (declaredInRange ? " in range" : "");
            }
        }
    }
}

// The column and row offsets of a marble as the plain reading computes them, for every count
// up to a few blocks past the widest, steps of one and two rows, centres between and on pixels,
// far off and not a number, and radii from a pixel up.
TEST(MarblesVectorPathTest, OffsetsMatchThePlainReading) {
    SettingsGenerator random{0x0FF5E7u};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int32_t count = 1; count <= 40; ++count) {
        for (int32_t trial = 0; trial < 12; ++trial) {
            const double start = random.Whole(-50, 3000);
            const double step = random.OneIn(2) ? 1.0 : 2.0;
            const float centre = trial == 0 ? nan : trial == 1 ? 1e9f : random.Uniform(-60.0f, 3100.0f);
            const double radius = static_cast<float>(random.Uniform(0.3f, 900.0f));
            const double light = random.Uniform(-1.0f, 1.0f);
            std::vector<double> squares(count), normals(count);
            for (int32_t k = 0; k < count; ++k) {
                const float d = static_cast<float>(start + k * step - centre);
                squares[k] = static_cast<double>(d) * d;
                normals[k] = static_cast<double>(static_cast<float>(d / radius)) * light;
            }
            // Both fills for columns (steps of one), the row fill for every step; each must
            // leave the entry past count alone.
            for (VectorPath copy : AvailableVectorPaths()) {
                for (const bool rows : {false, true}) {
                    if (!rows && step != 1.0) continue;
                    std::vector<double> gotSquares(count + 1, 7.0), gotNormals(count + 1, 7.0);
                    if (rows) {
                        MarblesCodeFor(copy).fillRows(start, step, centre, radius, light, count,
                                              gotSquares.data(), gotNormals.data());
                    } else {
                        MarblesCodeFor(copy).fillColumns(start, centre, radius, light, count,
                                                 gotSquares.data(), gotNormals.data());
                    }
                    const char* what = rows ? " rows" : " columns";
                    ASSERT_EQ(0, std::memcmp(squares.data(), gotSquares.data(), count * sizeof(double)))
                        << VectorPathName(copy) << what << ", count " << count << " trial " << trial;
                    ASSERT_EQ(0, std::memcmp(normals.data(), gotNormals.data(), count * sizeof(double)))
                        << VectorPathName(copy) << what << ", count " << count << " trial " << trial;
                    ASSERT_TRUE(gotSquares[count] == 7.0 && gotNormals[count] == 7.0)
                        << VectorPathName(copy) << what << ": written past the end";
                }
            }
        }
    }
}

// The covered columns of rows as the plain test gives them, column by column, for every
// width up to the longest mask, with not-a-numbers, infinities and zeros of both signs among
// the column and row values.
TEST(MarblesVectorPathTest, CoveredColumnsMatchThePlainTest) {
    SettingsGenerator random{0xC0DEu};
    const double specials[] = {std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 0.0, -0.0, 1e308};
    for (int32_t columns = 1; columns <= kMarbleMaskColumns; ++columns) {
        for (int32_t trial = 0; trial < 20; ++trial) {
            const double limit = trial == 0 ? std::numeric_limits<double>::infinity()
                                            : random.Uniform(0.0f, 2.0f) * columns * columns;
            std::vector<double> dxSquared(columns + kMarbleColumnSpare);
            for (double& d : dxSquared) {
                d = random.OneIn(12) ? specials[random.Whole(0, 4)] : random.Uniform(0.0f, 1.0f) * columns * columns;
            }
            std::vector<double> dySquared(random.Whole(1, 70));
            for (double& d : dySquared) {
                d = random.OneIn(10) ? specials[random.Whole(0, 4)] : random.Uniform(0.0f, 1.0f) * limit;
            }
            std::vector<uint64_t> expected(dySquared.size());
            for (size_t r = 0; r < dySquared.size(); ++r) {
                for (int32_t k = 0; k < columns; ++k) {
                    if (!(dxSquared[k] + dySquared[r] >= limit)) expected[r] |= uint64_t{1} << k;
                }
            }
            for (VectorPath copy : AvailableVectorPaths()) {
                std::vector<uint64_t> masks(dySquared.size(), 0xDEADu);
                MarblesCodeFor(copy).coverRows(dxSquared.data(), columns, limit, dySquared.data(),
                                       static_cast<int32_t>(dySquared.size()), masks.data());
                ASSERT_EQ(expected, masks) << VectorPathName(copy) << " columns " << columns << " trial " << trial;
            }
        }
    }
}

// The frame rendered with each copy against the SSE2 copy's.
::testing::AssertionResult SameWithEveryCopy(int32_t width, int32_t rows, bool halfHeight,
                                             float progress, MarblesSettings settings) {
    std::vector<uint8_t> sse2Output;
    int32_t sse2Result = 0;
    for (VectorPath copy : AvailableVectorPaths()) {
        const VectorPathLimit scope(copy);
        test_frames::FrameSet frames =
            test_frames::MakeFrameSet(width, rows, test_frames::Pattern::Detail, 3);
        const EffectRequest request = FrameRequest(frames, &settings, progress);
        const FrameSetup setup = test_frames::DecodedSetup(request, halfHeight ? 1 : 0);
        const int32_t result = RenderMarblesFrame(setup, settings);
        if (copy == VectorPath::Sse2) {
            sse2Result = result;
            sse2Output = frames.output.bytes;
            continue;
        }
        if (result != sse2Result) return ::testing::AssertionFailure() << VectorPathName(copy) << ": results differ";
        for (size_t i = 0; i < sse2Output.size(); ++i) {
            if (sse2Output[i] != frames.output.bytes[i]) {
                return ::testing::AssertionFailure()
                       << VectorPathName(copy) << ", byte " << i << ": " << int{frames.output.bytes[i]}
                       << " instead of " << int{sse2Output[i]};
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(MarblesVectorPathTest, PresetsDrawTheSameFrames) {
    SKIP_WITHOUT_AVX2();
    for (int32_t preset = 0; preset < kMarblesPresetCount; ++preset) {
        for (int32_t step = 0; step <= 20; ++step) {
            const float progress = static_cast<float>(step) / 20.0f;
            EXPECT_TRUE(SameWithEveryCopy(193, 109, step % 3 == 0, progress, Preset(preset)))
                << "preset " << preset << " progress " << progress;
        }
    }
    // Full size, where the large see-through marbles near the viewer overlap most.
    EXPECT_TRUE(SameWithEveryCopy(1920, 1080, false, 0.5f, Preset(2)));
}

TEST(MarblesVectorPathTest, RandomSettingsDrawTheSameFrames) {
    SKIP_WITHOUT_AVX2();
    SettingsGenerator generator{0x7654321u};
    for (int32_t frame = 0; frame < 200; ++frame) {
        const MarblesSettings settings = generator.Settings();
        const int32_t width = generator.Whole(20, 190);
        const int32_t rows = generator.Whole(10, 110);
        const bool halfHeight = generator.OneIn(3);
        const float progress = generator.Uniform(-0.2f, 1.2f);
        EXPECT_TRUE(SameWithEveryCopy(width, rows, halfHeight, progress, settings)) << "frame " << frame;
    }
}

}  // namespace
