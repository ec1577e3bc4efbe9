/*
 * Checks how a raw effect request becomes the views that a renderer draws through, and when it is
 * turned down. RequestFixture builds a request that covers a whole frame and decodes to Render;
 * the tests then alter single fields and pass it to DecodeFrameRequest. The outcome is one of
 * Render, Empty or Decline, and the setup is inspected only after Render. A nonzero second
 * argument asks for two render rows per stored row.
 */
#include "core/frame_request.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Owns the memory that its request points into. Don't copy or move a fixture: the copied request
// would still point at the header and settings of the original.
struct RequestFixture {
    BITMAPINFOHEADER header{};
    std::vector<uint8_t> out, from, to;
    int32_t settings = 0;
    EffectRequest request{};

    RequestFixture(int32_t frameWidth, int32_t frameHeight) {
        // Only three header fields are set and the rest stay zero, the bit count included, so
        // decoding to Render must not depend on them.
        header.biSize = 40;
        header.biWidth = frameWidth;
        header.biHeight = frameHeight;
        const size_t bytes = static_cast<size_t>(FrameStride(frameWidth)) * frameHeight;
        out.assign(bytes, 0);
        from.assign(bytes, 0);
        to.assign(bytes, 0);
        request.header = &header;
        request.outputBits = out.data();
        request.fromBits = from.data();
        request.toBits = to.data();
        request.settings = &settings;
        request.rectWidth = frameWidth;
        request.rectHeight = frameHeight;
        // Kinds 0 and 2 both render; kind 1 is the one that declines.
        request.requestKind = 2;
    }
};

}  // namespace

TEST(FrameStrideTest, RowsArePaddedToFourBytes) {
    // Five pixels take 15 bytes, padded to 16, while 720 pixels take 2160, already a multiple of
    // four. Widths of zero or below give 0, and so does a width whose row size does not fit in
    // int32.
    const int32_t cases[][2] = {{1, 4}, {2, 8}, {4, 12}, {5, 16}, {720, 2160}, {0, 0},
                                {-3, 0}, {INT32_MAX, 0}};
    for (const auto& c : cases) EXPECT_EQ(FrameStride(c[0]), c[1]) << c[0];
}

TEST(DecodeFrameRequestTest, BuildsViewsAtTheRectangleOrigin) {
    RequestFixture f(40, 30);
    f.request.rectX = 10;
    f.request.rectY = 5;
    f.request.rectWidth = 20;
    f.request.rectHeight = 12;
    f.request.progress = 0.25f;
    FrameSetup setup;
    ASSERT_EQ(DecodeFrameRequest(&f.request, 7, &setup), FrameDecode::Render);
    // A row of 40 pixels is 120 bytes, so row 5, column 10 starts at byte 5 * 120 + 10 * 3 = 630
    // in each of the three pictures.
    EXPECT_EQ(setup.output.bits, f.out.data() + 5 * 120 + 10 * 3);
    EXPECT_EQ(setup.from.bits, f.from.data() + 5 * 120 + 10 * 3);
    EXPECT_EQ(setup.to.bits, f.to.data() + 5 * 120 + 10 * 3);
    // The stride stays that of the whole frame; the 20-pixel rectangle alone would need only 60
    // bytes per row.
    EXPECT_EQ(setup.output.stride, 120);
    EXPECT_EQ(setup.output.width, 20);
    EXPECT_EQ(setup.output.height, 24);  // two render rows per stored row
    EXPECT_EQ(setup.output.rowDivisor, 2);
    EXPECT_EQ(setup.output.bytesPerPixel, 3);
    EXPECT_EQ(setup.progress, 0.25f);
    EXPECT_EQ(setup.settings, &f.settings);
    ASSERT_EQ(DecodeFrameRequest(&f.request, 0, &setup), FrameDecode::Render);
    EXPECT_EQ(setup.output.height, 12);
    EXPECT_EQ(setup.output.rowDivisor, 1);
}

TEST(DecodeFrameRequestTest, DeclinesAndEmptyRectangles) {
    struct Case {
        const char* name;
        void (*change)(EffectRequest&);
        FrameDecode result;
    };
    // In the 16 by 8 frame, column 1 plus width 16 ends at 17, one too far. The negative column
    // case has width 5 and so ends inside the frame, which leaves the negative start as the only
    // reason to decline. An empty rectangle is a result of its own, not a refusal.
    const Case cases[] = {
        {"decline kind", [](EffectRequest& r) { r.requestKind = 1; }, FrameDecode::Decline},
        {"decline kind with nothing valid",
         [](EffectRequest& r) { r = EffectRequest{}; r.requestKind = 1; }, FrameDecode::Decline},
        {"kind 0 renders", [](EffectRequest& r) { r.requestKind = 0; }, FrameDecode::Render},
        {"no settings", [](EffectRequest& r) { r.settings = nullptr; }, FrameDecode::Decline},
        {"zero width", [](EffectRequest& r) { r.rectWidth = 0; }, FrameDecode::Empty},
        {"negative height", [](EffectRequest& r) { r.rectHeight = -4; }, FrameDecode::Empty},
        {"beyond the frame width", [](EffectRequest& r) { r.rectX = 1; }, FrameDecode::Decline},
        {"negative column", [](EffectRequest& r) { r.rectX = -1; r.rectWidth = 5; },
         FrameDecode::Decline},
        {"negative row", [](EffectRequest& r) { r.rectY = -1; }, FrameDecode::Decline},
        {"render height beyond int32", [](EffectRequest& r) { r.rectHeight = INT32_MAX; },
         FrameDecode::Decline},
        {"no output", [](EffectRequest& r) { r.outputBits = nullptr; }, FrameDecode::Decline},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps one change from leaking into the next.
        RequestFixture f(16, 8);
        c.change(f.request);
        FrameSetup setup;
        // The nonzero second argument doubles the rows, which the case beyond int32 relies on.
        EXPECT_EQ(DecodeFrameRequest(&f.request, 1, &setup), c.result) << c.name;
    }
}
