// The light and marble motion of one frame: starfield delays, distance order, flight
// fractions, rotations and travel.
#include "marble_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "marble_color_hue.h"
#include "common/test_frames.h"
#include "marbles/settings_generator.h"
#include "starfield_delays.h"

namespace {

// The marbles of a width x height grid, built from a picture with a colour per cell.
struct GridMarbles {
    MarbleGrid grid;
    std::vector<Marble> marbles;
    GridMarbles(int32_t width, int32_t height, float size) {
        grid = LayOutMarbleGrid(width, height, size);
        marbles.resize(static_cast<size_t>(grid.count));
        test_frames::Picture picture =
            test_frames::MakePicture(width, height, test_frames::Pattern::Detail, 4);
        const ImageView source{Bits(picture), 3, picture.stride, width, height, 1};
        std::vector<uint32_t> scratch(static_cast<size_t>(MarbleScratchSize(width)));
        BuildMarbles(source, grid, marbles.data(), scratch.data());
    }
    std::vector<Marble> MovedBy(const MarblesSettings& settings, float movement) const {
        std::vector<Marble> moved = marbles;
        MoveMarbles(settings, grid, width, height, movement, moved.data());
        return moved;
    }
    int32_t width, height;
};

GridMarbles MakeGrid(int32_t width, int32_t height, float size) {
    GridMarbles g(width, height, size);
    g.width = width;
    g.height = height;
    return g;
}

MarblesSettings Still(int32_t motion, float timeMove) {
    MarblesSettings settings = Preset(0);
    settings.motion = motion;
    settings.timeMove = timeMove;
    settings.relRotateX = settings.relRotateY = settings.relRotateZ = 0;
    settings.colorHue = 1.0f;
    return settings;
}

TEST(StarfieldDelaysTest, RunningValueSelectsTheEntries) {
    // Marble 0: entry 0 (31); marble 1: entry 32 (45); marble 2: entry 47 (216); marble 3:
    // entry (216 + 3) mod 256 mod 54 = 3 (226).
    int32_t value = 0;
    const int32_t expected[] = {31, 45, 216, 226};
    for (int32_t i = 0; i < 4; ++i) {
        value = NextStarfieldDelay(value, i);
        EXPECT_EQ(value, expected[i]) << "marble " << i;
    }
    // (200 + 100) mod 256 = 44; (250 + 300) mod 256 = 38; (0 + 511) mod 256 mod 54 = 39.
    EXPECT_EQ(NextStarfieldDelay(200, 100), StarfieldDelays[44]);
    EXPECT_EQ(NextStarfieldDelay(250, 300), StarfieldDelays[38]);
    EXPECT_EQ(NextStarfieldDelay(0, 511), StarfieldDelays[39]);
    for (uint8_t entry : StarfieldDelays) EXPECT_NE(entry, 255);
}

TEST(MoveMarblesTest, RandomMotionStartsMarblesAfterTheirDelays) {
    const GridMarbles g = MakeGrid(200, 100, 0.1f);
    // Delays v / 255 * (1 - 0.25): 31 -> 0.091, 45 -> 0.132, 216 -> 0.635, 226 -> 0.665.
    const std::vector<Marble> moved = g.MovedBy(Still(MotionRandom, 0.25f), 0.7f);
    EXPECT_EQ(moved[0].centre.z, -3000.0f);  // arrived: t = 1
    EXPECT_EQ(moved[1].centre.z, -3000.0f);
    const double t2 = (0.7 - 216 / 255.0 * 0.75) / 0.25, t3 = (0.7 - 226 / 255.0 * 0.75) / 0.25;
    EXPECT_NEAR(moved[2].centre.z, 1 - 3001 * t2, 0.01);
    EXPECT_NEAR(moved[3].centre.z, 1 - 3001 * t3, 0.01);
    EXPECT_NEAR(moved[3].travel, t3, 1e-5);
}

TEST(MoveMarblesTest, DistanceMotionOrdersTubAndBump) {
    // 10 x 5 marbles of 20 pixels on 200 x 100: marble 0 at (10, 10) is the farthest from the
    // centre (100, 50), marble 24 at (90, 50) one of the nearest.
    const GridMarbles g = MakeGrid(200, 100, 0.1f);
    ASSERT_EQ(g.grid.count, 50);
    struct Case {
        uint8_t distanceOutIn;
        bool cornerMoves, centreMoves;
    };
    for (const Case& c : {Case{1, true, false}, Case{0, false, true}}) {
        MarblesSettings settings = Still(MotionDistance, 0.4f);
        settings.distanceOutIn = c.distanceOutIn;
        const std::vector<Marble> moved = g.MovedBy(settings, 0.1f);
        EXPECT_EQ(moved[0].centre.z < 1.0f, c.cornerMoves) << "out/in " << int{c.distanceOutIn};
        EXPECT_EQ(moved[24].centre.z < 1.0f, c.centreMoves) << "out/in " << int{c.distanceOutIn};
    }
    // Tub at K = 0.1: the corner has delay 0 and t = 0.1 / 0.4.
    MarblesSettings tub = Still(MotionDistance, 0.4f);
    tub.distanceOutIn = 1;
    EXPECT_EQ(g.MovedBy(tub, 0.1f)[0].centre.z, static_cast<float>(1 - 3001 * 0.25));
}

TEST(MoveMarblesTest, FullMoveTimeMovesEveryMarbleTogether) {
    const GridMarbles g = MakeGrid(200, 100, 0.1f);
    const float board = g.MovedBy(Still(MotionBoard, 1.0f), 0.3f)[0].centre.z;
    EXPECT_EQ(board, static_cast<float>(1 - 3001 * static_cast<double>(0.3f)));
    for (int32_t motion : {int32_t{MotionDistance}, int32_t{MotionRandom}}) {
        for (uint8_t outIn : {0, 1}) {
            MarblesSettings settings = Still(motion, 1.0f);
            settings.distanceOutIn = outIn;
            for (const Marble& m : g.MovedBy(settings, 0.3f)) {
                EXPECT_EQ(m.centre.z, board) << "motion " << motion;
            }
        }
    }
}

TEST(MoveMarblesTest, UnknownMotionValuesMoveLikeDistance) {
    const GridMarbles g = MakeGrid(200, 100, 0.1f);
    MarblesSettings settings = Preset(4);  // distance motion with all three rotations
    const std::vector<Marble> distance = g.MovedBy(settings, 0.45f);
    for (int32_t motion : {3, -1, 1000, INT32_MIN}) {
        settings.motion = motion;
        const std::vector<Marble> other = g.MovedBy(settings, 0.45f);
        EXPECT_EQ(std::memcmp(other.data(), distance.data(), distance.size() * sizeof(Marble)), 0)
            << "motion " << motion;
    }
}

TEST(MoveMarblesTest, UndefinedQuotientsHaveFixedResults) {
    // One marble exactly on the centre: the reference distance is 0 and every ratio is 0.
    const GridMarbles single = MakeGrid(64, 64, 1.0f);
    ASSERT_EQ(single.grid.count, 1);
    MarblesSettings bump = Still(MotionDistance, 0.4f);
    bump.distanceOutIn = 0;
    EXPECT_EQ(single.MovedBy(bump, 0.5f)[0].centre.z, -3000.0f);  // delay 0: arrived
    MarblesSettings tub = bump;
    tub.distanceOutIn = 1;
    EXPECT_EQ(single.MovedBy(tub, 0.5f)[0].centre.z, 1.0f);  // delay 0.6: not started
    // No move time and a delay equal to K: the flight has not started (t = 0).
    bump.timeMove = 0.0f;
    EXPECT_EQ(single.MovedBy(bump, 0.0f)[0].centre.z, 1.0f);
    EXPECT_EQ(single.MovedBy(bump, 1e-6f)[0].centre.z, -3000.0f);
    MarblesSettings random = Still(MotionRandom, 0.0f);
    const float delay = static_cast<float>(31 * static_cast<double>(0.003921569f));
    EXPECT_EQ(single.MovedBy(random, delay)[0].centre.z, 1.0f);
    EXPECT_EQ(single.MovedBy(random, std::nextafter(delay, 1.0f))[0].centre.z, -3000.0f);
}

TEST(MoveMarblesTest, BoardTurnsAboutACentreBehindTheMarbles) {
    const GridMarbles g = MakeGrid(200, 100, 0.1f);
    // Half a turn about Y at K = 1: the marbles at 1 - 3001 = -3000 turn about depth
    // 1 - 3000 = -2999 (the literal 3000), ending at -2998; distance motion turns each marble
    // about its own depth.
    MarblesSettings board = Still(MotionBoard, 0.4f);
    board.relRotateY = 180;
    for (const Marble& m : g.MovedBy(board, 1.0f)) EXPECT_NEAR(m.centre.z, -2998.0f, 1e-3);
    MarblesSettings distance = Still(MotionDistance, 1.0f);
    distance.relRotateY = 180;
    const std::vector<Marble> turned = g.MovedBy(distance, 1.0f);
    for (size_t i = 0; i < turned.size(); ++i) {
        EXPECT_NEAR(turned[i].centre.z, -3000.0f, 1e-3);
        EXPECT_NEAR(turned[i].centre.x, 200 - g.marbles[i].centre.x,
                    1e-3);  // mirrored about x = 100
    }
}

TEST(MoveMarblesTest, TravelIsCappedAt1ButNotBelow0) {
    // A tall picture: a small whole-degree turn about X lifts the outer rows above the surface
    // (travel below 0), and at K = 1 a quarter turn pushes half the marbles beyond the eye.
    const GridMarbles tall = MakeGrid(100, 2000, 0.5f);
    MarblesSettings board = Still(MotionBoard, 0.4f);
    board.relRotateX = 360;
    const std::vector<Marble> lifted = tall.MovedBy(board, 0.003f);  // 1 degree
    float lowest = 1.0f;
    for (const Marble& m : lifted) lowest = std::min(lowest, m.travel);
    EXPECT_LT(lowest, 0.0f);
    board.relRotateX = 90;
    bool beyond = false;
    for (const Marble& m : tall.MovedBy(board, 1.0f)) {
        EXPECT_LE(m.travel, 1.0f);
        beyond = beyond || m.centre.z < -3000.0f;
    }
    EXPECT_TRUE(beyond);
}

TEST(MoveMarblesTest, ColoursAreSpreadUnlessTheFactorIs1) {
    const GridMarbles g = MakeGrid(200, 100, 0.1f);
    MarblesSettings settings = Still(MotionBoard, 0.4f);
    const std::vector<Marble> plain = g.MovedBy(settings, 0.2f);
    settings.colorHue = 2.0f;
    const std::vector<Marble> spread = g.MovedBy(settings, 0.2f);
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i].colour, g.marbles[i].colour);
        EXPECT_EQ(spread[i].colour, ApplyColorHue(g.marbles[i].colour, 2.0f));
    }
}

TEST(MarbleLightAtTest, FixedLinearAndRotatingLight) {
    MarblesSettings settings = Preset(0);
    settings.lightPos1 = Vector3{10.0f, 10.0f, 10.0f};
    settings.lightPos2 = Vector3{-30.0f, 50.0f, 0.0f};
    auto same = [](Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int32_t mode : {int32_t{LightFixed}, 7, -1}) {
        settings.lightMode = mode;
        EXPECT_TRUE(same(MarbleLightAt(settings, 0.6f).lightPosition, settings.lightPos1));
    }
    settings.lightMode = LightLinear;
    EXPECT_TRUE(same(MarbleLightAt(settings, 0.0f).lightPosition, settings.lightPos1));
    EXPECT_TRUE(same(MarbleLightAt(settings, 0.5f).lightPosition, Vector3{-10.0f, 30.0f, 5.0f}));
    EXPECT_TRUE(same(MarbleLightAt(settings, 1.0f).lightPosition, settings.lightPos2));
    // Rotation by trunc(360 * K) whole degrees about Z (the preset angles 0, 0, 360).
    settings.lightMode = LightRotation;
    const Vector3 at10 = MarbleLightAt(settings, 10.2f / 360).lightPosition;
    EXPECT_TRUE(same(MarbleLightAt(settings, 10.9f / 360).lightPosition, at10));
    EXPECT_FALSE(same(MarbleLightAt(settings, 11.1f / 360).lightPosition, at10));
    EXPECT_TRUE(same(MarbleLightAt(settings, 0.9f / 360).lightPosition, settings.lightPos1));
    const Vector3 half = MarbleLightAt(settings, 0.5f).lightPosition;
    EXPECT_NEAR(half.x, -10.0f, 1e-5);
    EXPECT_NEAR(half.y, -10.0f, 1e-5);
    EXPECT_EQ(half.z, 10.0f);
    const MarbleLight light = MarbleLightAt(settings, 0.5f);
    EXPECT_EQ(light.lightColour, settings.lightColour);
    EXPECT_EQ(light.eyeDistance, settings.eyeDistance);
}

}  // namespace
