#include "cuboids_frame.h"

#include <cstring>

#include "cell_layout.h"
#include "cell_timing.h"
#include "cuboid.h"
#include "cuboid_drawing.h"
#include "depth_buffer.h"
#include "pattern_random.h"
#include "rotation_patterns.h"
#include "scene_params.h"

namespace {

constexpr uint32_t kFrontColour = 0x000000FF;  // red
constexpr uint32_t kBackColour = 0x00FF0000;   // blue
constexpr uint32_t kLightColour = 0x00FFFFFF;  // white
constexpr Vector3 kLightDirection{10.0f, 0.0f, 0.0f};

// Stored rows of the rectangle: render rows divided by the row divisor.
int32_t StoredRows(const ImageView& view) {
    return static_cast<int32_t>((static_cast<int64_t>(view.height) + view.rowDivisor - 1) /
                                view.rowDivisor);
}

void ClearRectangle(const ImageView& out) {
    const int32_t rows = StoredRows(out);
    for (int32_t row = 0; row < rows; ++row) {
        std::memset(out.bits + static_cast<ptrdiff_t>(row) * out.stride, 0,
                    static_cast<size_t>(out.width) * static_cast<size_t>(out.bytesPerPixel));
    }
}

}  // namespace

CuboidsFrameMemory AllocateCuboidsFrameMemory(const FrameSetup& frame) {
    CuboidsFrameMemory memory{};
    memory.depth = AllocateDepthBuffer(frame.output.width, StoredRows(frame.output));
    memory.strips = AllocateStripScratch(&frame.from);
    return memory;
}

void ReleaseCuboidsFrameMemory(CuboidsFrameMemory* memory) {
    ReleaseDepthBuffer(memory->depth);
    memory->depth = nullptr;
    ReleaseStripScratch(&memory->strips);
}

int32_t RenderCuboidsFrameWith(const FrameSetup& frame, const CuboidsSettings& settings,
                               const CuboidsFrameMemory& memory) {
    ImageView target = frame.output;
    ClearRectangle(target);
    const CuboidsLayout layout = MakeCuboidsLayout(target.width, target.height, settings);
    if (layout.columns == 0) return 1;
    if (memory.depth == nullptr) return 0;

    const SceneParams scene{kLightDirection, kLightColour,
                            static_cast<uint32_t>(layout.eyeDistance), memory.depth,
                            settings.outline};
    Cuboid cuboid{};
    cuboid.frontColour = kFrontColour;
    cuboid.frontImpact = settings.impact;
    cuboid.frontGloss = settings.gloss;
    cuboid.frontTexture = &frame.from;
    cuboid.backColour = kBackColour;
    cuboid.backImpact = settings.impact;
    cuboid.backGloss = settings.gloss;
    cuboid.backTexture = &frame.to;
    cuboid.thickness = layout.thickness;

    PatternRandom random;
    SeedPatternRandom(&random, 0);
    for (int32_t i = 0; i < layout.rows; ++i) {
        for (int32_t j = 0; j < layout.columns; ++j) {
            const float start = CellStartTime(layout, i, j);
            const float q = LocalProgress(frame.progress, start, layout.duration);
            const float zOffset = DepthOffset(layout.zRange, Swing(q));
            const int32_t pattern = layout.fixedPattern >= 0
                                        ? layout.fixedPattern
                                        : PatternFromDraw(DrawPatternRandom(&random));
            const RotationPattern& turn = kRotationPatterns[pattern];
            CellCorners(layout, i, j, zOffset, cuboid.corner);
            RotateCuboidX(&cuboid, static_cast<float>(turn.x * static_cast<double>(q)));
            RotateCuboidY(&cuboid, static_cast<float>(turn.y * static_cast<double>(q)));
            RotateCuboidZ(&cuboid, static_cast<float>(turn.z * static_cast<double>(q)));
            DrawCuboid(&target, &scene, &cuboid, memory.strips);
        }
    }
    return 1;
}

int32_t RenderCuboidsFrame(const FrameSetup& frame, const CuboidsSettings& settings) {
    CuboidsFrameMemory memory = AllocateCuboidsFrameMemory(frame);
    const int32_t result = RenderCuboidsFrameWith(frame, settings, memory);
    ReleaseCuboidsFrameMemory(&memory);
    return result;
}
