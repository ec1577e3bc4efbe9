#include "cuboids/cuboid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cuboids/cuboid_drawing.h"
#include "cuboids/depth_buffer.h"
#include "cuboids/side_strips.h"

namespace {

constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kBlue = 0x00FF0000;

// A picture of rectWidth x storedRows 3-byte pixels.
struct Picture {
    std::vector<uint8_t> bytes;
    ImageView view;
    Picture(int32_t width, int32_t height, int32_t rowDivisor = 1)
        : bytes(static_cast<size_t>(width) * 3 * (height / rowDivisor)),
          view{nullptr, 3, width * 3, width, height, rowDivisor} {
        view.bits = bytes.data();
    }
    uint8_t* At(int32_t x, int32_t storedRow) {
        return bytes.data() + static_cast<size_t>(storedRow) * view.stride + x * 3;
    }
    void Fill(uint8_t b, uint8_t g, uint8_t r) {
        for (size_t i = 0; i < bytes.size(); i += 3) {
            bytes[i] = b;
            bytes[i + 1] = g;
            bytes[i + 2] = r;
        }
    }
};

// A target with its depth buffer and the scene of a frame of its size.
struct Stage {
    Picture target;
    std::vector<float> depth;
    SceneParams scene;
    Stage(int32_t width, int32_t height)
        : target(width, height), depth(static_cast<size_t>(width) * height, kDepthFar) {
        scene = SceneParams{{10.0f, 0.0f, 0.0f}, 0x00FFFFFF,
                            static_cast<uint32_t>(width * 3 / 2), depth.data(), 0, nullptr};
    }
    bool Black(int32_t x, int32_t y) {
        const uint8_t* p = target.At(x, y);
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
};

// A box over the cell x0..x0+size-1, y0..y0+size-1 (corners nudged by 0.01 as the driver
// lays them out), unlit.
Cuboid Box(float x0, float y0, float size, float thickness, const ImageView* front,
           const ImageView* back) {
    Cuboid c{};
    const float xa = x0 + 0.01f, xb = x0 + size - 1.0f + 0.01f;
    const float ya = y0 + 0.01f, yb = y0 + size - 1.0f + 0.01f;
    c.corner[0] = {xa, ya, 0.0f, xa, ya, 0.0f};
    c.corner[1] = {xb, ya, 0.0f, xb, ya, 0.0f};
    c.corner[2] = {xa, yb, 0.0f, xa, yb, 0.0f};
    c.corner[3] = {xb, yb, 0.0f, xb, yb, 0.0f};
    c.frontColour = kRed;
    c.backColour = kBlue;
    c.frontGloss = 1;
    c.backGloss = 1;
    c.frontTexture = front;
    c.backTexture = back;
    c.thickness = thickness;
    return c;
}

void Draw(Stage& stage, const Cuboid& cuboid) {
    StripScratch scratch = AllocateStripScratch(StripPicture(cuboid));
    ASSERT_NE(nullptr, scratch.rowStrip);
    DrawCuboid(&stage.target.view, &stage.scene, &cuboid, scratch);
    ReleaseStripScratch(&scratch);
}

Vector3 Middle(const Cuboid& c) {
    Vector3 m{0, 0, 0};
    for (const Vertex& v : c.corner) {
        m.x += v.x / 4;
        m.y += v.y / 4;
        m.z += v.z / 4;
    }
    return m;
}

// Which side faces a resting box shows depends on where it lies relative to the eye point
// (100, 80): a side shows when it turns toward the viewer. The front face covers exactly its
// cell, in the front picture's colour.
TEST(DrawCuboidTest, VisibleFacesOfResting20PixelBoxes) {
    struct Case {
        float x0, y0, thickness;
        bool left, right, upper, lower;  // sides expected beside the cell (smaller row: upper)
    };
    const Case cases[] = {
        {90, 70, 10, false, false, false, false},  // centred on the eye: front only
        {20, 20, 10, false, true, false, true},    // smaller column and row: right and bottom
        {160, 120, 10, true, false, true, false},  // larger column and row: left and top
        {20, 120, 10, false, true, true, false},
        {160, 20, 10, true, false, false, true},
        {20, 20, 0, false, false, false, false},   // no thickness: the back lies on the front
    };
    Picture front(200, 160), back(200, 160);
    front.Fill(10, 200, 30);
    back.Fill(200, 10, 90);
    for (const Case& c : cases) {
        Stage stage(200, 160);
        Draw(stage, Box(c.x0, c.y0, 20, c.thickness, &front.view, &back.view));
        const int32_t x0 = static_cast<int32_t>(c.x0), y0 = static_cast<int32_t>(c.y0);
        int32_t left = 0, right = 0, upper = 0, lower = 0;
        for (int32_t y = 0; y < 160; ++y) {
            for (int32_t x = 0; x < 200; ++x) {
                const bool inCell = x >= x0 && x < x0 + 20 && y >= y0 && y < y0 + 20;
                if (inCell) {
                    EXPECT_EQ(0, std::memcmp(stage.target.At(x, y), front.At(x, y), 3)) << x << "," << y;
                    continue;
                }
                if (stage.Black(x, y)) continue;
                left += x < x0;
                right += x >= x0 + 20;
                upper += y < y0;
                lower += y >= y0 + 20;
            }
        }
        EXPECT_EQ(c.left, left > 0) << c.x0 << "," << c.y0;
        EXPECT_EQ(c.right, right > 0) << c.x0 << "," << c.y0;
        EXPECT_EQ(c.upper, upper > 0) << c.x0 << "," << c.y0;
        EXPECT_EQ(c.lower, lower > 0) << c.x0 << "," << c.y0;
    }
}

// Without pictures every face is flat: the front red; top and left sides red, bottom and right
// sides blue.
TEST(DrawCuboidTest, WithoutPicturesTheSidesTakeTheFlatColours) {
    struct Case {
        float x0, y0;
        uint8_t sideRed, sideBlue;  // colour of the visible sides
    };
    const Case cases[] = {{20, 20, 0, 255}, {160, 120, 255, 0}};
    for (const Case& c : cases) {
        Stage stage(200, 160);
        Draw(stage, Box(c.x0, c.y0, 20, 10, nullptr, nullptr));
        int32_t sides = 0;
        for (int32_t y = 0; y < 160; ++y) {
            for (int32_t x = 0; x < 200; ++x) {
                if (stage.Black(x, y)) continue;
                const uint8_t* p = stage.target.At(x, y);
                const bool inCell = x >= c.x0 && x < c.x0 + 20 && y >= c.y0 && y < c.y0 + 20;
                EXPECT_EQ(inCell ? 255 : c.sideRed, p[2]) << x << "," << y;
                EXPECT_EQ(inCell ? 0 : c.sideBlue, p[0]) << x << "," << y;
                sides += !inCell;
            }
        }
        EXPECT_GT(sides, 0);
    }
}

// Half a turn about the vertical axis shows the back face, and the back picture reads the
// right way round: the texel at corner 0's u lands at the smaller column.
TEST(DrawCuboidTest, HalfTurnAboutYShowsTheBackPictureUnmirrored) {
    Picture front(200, 160), back(200, 160);
    front.Fill(10, 200, 30);
    for (int32_t y = 0; y < 160; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            uint8_t* p = back.At(x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 77;
        }
    }
    Stage stage(200, 160);
    Cuboid box = Box(90, 70, 20, 10, &front.view, &back.view);
    RotateCuboidY(&box, 180.0f);
    Draw(stage, box);
    for (int32_t y = 71; y < 89; ++y) {
        for (int32_t x = 91; x < 109; ++x) {
            EXPECT_EQ(0, std::memcmp(stage.target.At(x, y), back.At(x, y), 3)) << x << "," << y;
        }
    }
}

TEST(RotateCuboidTest, TurnsAboutTheBoxCentre) {
    const Cuboid rest = Box(20, 40, 20, 10, nullptr, nullptr);
    const Vector3 middle = Middle(rest);

    Cuboid z = rest;
    RotateCuboidZ(&z, 90.0f);  // +x toward +y
    EXPECT_GT(z.corner[0].x, middle.x);
    EXPECT_LT(z.corner[0].y, middle.y);
    EXPECT_NEAR(middle.x, Middle(z).x, 1e-4);
    EXPECT_NEAR(middle.y, Middle(z).y, 1e-4);
    EXPECT_EQ(rest.corner[0].u, z.corner[0].u);  // texture coordinates stay

    // About Y by 180: the front face ends a whole thickness deeper, mirrored left-right.
    Cuboid y = rest;
    RotateCuboidY(&y, 180.0f);
    EXPECT_NEAR(rest.corner[1].x, y.corner[0].x, 1e-4);
    EXPECT_NEAR(10.0f, y.corner[0].z, 1e-4);

    // About X by 90 (+y toward +z) the front face turns edge-on about the centre (middle.x,
    // middle.y, 5): corner 0, 9.5 rows above the middle, comes 9.5 toward the viewer and moves
    // half the thickness down.
    Cuboid x = rest;
    RotateCuboidX(&x, 90.0f);
    EXPECT_NEAR(middle.y + 5.0f, x.corner[0].y, 1e-3);
    EXPECT_NEAR(5.0f - 9.5f, x.corner[0].z, 1e-3);
    EXPECT_NEAR(5.0f + 9.5f, x.corner[2].z, 1e-3);
}

Cuboid StripBox(const ImageView* front, const ImageView* back, float xa, float xb, float ya,
                float yb) {
    Cuboid c{};
    c.corner[0] = {xa, ya, 0, xa, ya, 0};
    c.corner[1] = {xb, ya, 0, xb, ya, 0};
    c.corner[2] = {xa, yb, 0, xa, yb, 0};
    c.corner[3] = {xb, yb, 0, xb, yb, 0};
    c.frontColour = 0x00332211;  // strip bytes (blue, green, red) 33, 22, 11
    c.backColour = 0x00665544;   // 66, 55, 44
    c.frontTexture = front;
    c.backTexture = back;
    c.thickness = 4;
    return c;
}

Picture Numbered(int32_t width, int32_t height, uint8_t salt, int32_t rowDivisor = 1) {
    Picture p(width, height, rowDivisor);
    for (int32_t y = 0; y < height / rowDivisor; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* q = p.At(x, y);
            q[0] = static_cast<uint8_t>(x);
            q[1] = static_cast<uint8_t>(y);
            q[2] = salt;
        }
    }
    return p;
}

TEST(SideStripTest, RowStripHoldsTheBackLineReversedAndTheFrontLine) {
    Picture front = Numbered(30, 20, 1), back = Numbered(30, 20, 2);
    std::vector<uint8_t> strip(2 * 30 * 3, 0xEE);
    const Cuboid box = StripBox(&front.view, &back.view, 5.01f, 9.01f, 3.01f, 7.01f);
    const ImageView top = BuildRowStrip(box, RowStripEdge::Top, strip.data());
    EXPECT_EQ(4, top.width);
    EXPECT_EQ(2, top.height);
    EXPECT_EQ(90, top.stride);
    for (int32_t i = 0; i <= 4; ++i) {
        EXPECT_EQ(0, std::memcmp(strip.data() + i * 3, back.At(9 - i, 3), 3)) << i;
        EXPECT_EQ(0, std::memcmp(strip.data() + 90 + i * 3, front.At(5 + i, 3), 3)) << i;
    }
    EXPECT_EQ(0xEE, strip[5 * 3]);
    const ImageView bottom = BuildRowStrip(box, RowStripEdge::Bottom, strip.data());
    EXPECT_EQ(4, bottom.width);
    EXPECT_EQ(0, std::memcmp(strip.data(), back.At(9, 7), 3));
    EXPECT_EQ(0, std::memcmp(strip.data() + 90, front.At(5, 7), 3));
}

TEST(SideStripTest, MissingPicturesGiveTheirColours) {
    Picture picture = Numbered(30, 20, 1);
    const uint8_t frontBytes[3] = {0x33, 0x22, 0x11}, backBytes[3] = {0x66, 0x55, 0x44};
    std::vector<uint8_t> rows(2 * 30 * 3), columns(2 * 20 * 3);
    // Only the front picture: the back halves take the back colour.
    const Cuboid frontOnly = StripBox(&picture.view, nullptr, 5.01f, 9.01f, 3.01f, 7.01f);
    BuildRowStrip(frontOnly, RowStripEdge::Top, rows.data());
    BuildColumnStrip(frontOnly, ColumnStripEdge::Left, columns.data());
    EXPECT_EQ(0, std::memcmp(rows.data() + 2 * 3, backBytes, 3));
    EXPECT_EQ(0, std::memcmp(rows.data() + 90 + 2 * 3, picture.At(7, 3), 3));
    EXPECT_EQ(0, std::memcmp(columns.data() + 1 * 6, backBytes, 3));
    EXPECT_EQ(0, std::memcmp(columns.data() + 1 * 6 + 3, picture.At(5, 4), 3));
    // Only the back picture: the front halves take the front colour.
    const Cuboid backOnly = StripBox(nullptr, &picture.view, 5.01f, 9.01f, 3.01f, 7.01f);
    BuildRowStrip(backOnly, RowStripEdge::Top, rows.data());
    BuildColumnStrip(backOnly, ColumnStripEdge::Right, columns.data());
    EXPECT_EQ(0, std::memcmp(rows.data() + 90 + 2 * 3, frontBytes, 3));
    EXPECT_EQ(0, std::memcmp(rows.data() + 2 * 3, picture.At(7, 3), 3));
    EXPECT_EQ(0, std::memcmp(columns.data() + 2 * 6 + 3, frontBytes, 3));
    EXPECT_EQ(0, std::memcmp(columns.data() + 2 * 6, picture.At(5, 5), 3));
}

TEST(SideStripTest, StripWidthsOfZeroAndBelow) {
    Picture front = Numbered(30, 20, 1), back = Numbered(30, 20, 2);
    struct Case {
        float xa, xb;
        int32_t width, texelsWritten;
    };
    const Case cases[] = {{5.01f, 5.99f, 0, 1}, {5.5f, 5.2f, 0, 1}, {7.5f, 5.2f, -2, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> strip(2 * 30 * 3, 0xEE);
        const ImageView view =
            BuildRowStrip(StripBox(&front.view, &back.view, c.xa, c.xb, 3.01f, 7.01f),
                          RowStripEdge::Top, strip.data());
        EXPECT_EQ(c.width, view.width);
        int32_t written = 0;
        for (int32_t i = 0; i < 30; ++i) written += strip[i * 3] != 0xEE;
        EXPECT_EQ(c.texelsWritten, written) << c.xa << " " << c.xb;
    }
}

// The column strip of a half-height picture holds stored rows: H = 5 gives rows 0, 1, 2,
// taken at render offsets 0, 2 and 4.
TEST(SideStripTest, ColumnStripOfHalfHeightPictures) {
    Picture front = Numbered(30, 40, 1, 2), back = Numbered(30, 40, 2, 2);
    std::vector<uint8_t> strip(2 * 40 * 3, 0xEE);
    const Cuboid box = StripBox(&front.view, &back.view, 5.01f, 9.01f, 6.01f, 11.01f);
    const ImageView left = BuildColumnStrip(box, ColumnStripEdge::Left, strip.data());
    EXPECT_EQ(5, left.height);
    EXPECT_EQ(2, left.rowDivisor);
    EXPECT_EQ(6, left.stride);
    for (int32_t s = 0; s < 3; ++s) {
        const int32_t storedRow = (6 + 2 * s) / 2;
        EXPECT_EQ(0, std::memcmp(strip.data() + s * 6, back.At(9, storedRow), 3)) << s;
        EXPECT_EQ(0, std::memcmp(strip.data() + s * 6 + 3, front.At(5, storedRow), 3)) << s;
    }
    EXPECT_EQ(0xEE, strip[3 * 6]);
}

TEST(DrawCuboidTest, ScratchTooSmallDrawsNothing) {
    Picture front(200, 160), back(200, 160);
    front.Fill(10, 200, 30);
    Stage stage(200, 160);
    Picture small(10, 10);
    StripScratch scratch = AllocateStripScratch(&small.view);
    const Cuboid box = Box(20, 20, 20, 10, &front.view, &back.view);
    DrawCuboid(&stage.target.view, &stage.scene, &box, scratch);
    ReleaseStripScratch(&scratch);
    for (int32_t y = 0; y < 160; ++y) {
        for (int32_t x = 0; x < 200; ++x) ASSERT_TRUE(stage.Black(x, y));
    }
}

}  // namespace
