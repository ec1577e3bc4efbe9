#include "cuboids_frame.h"

#include <cstring>
#include <memory>
#include <new>

#include "cell_layout.h"
#include "cell_timing.h"
#include "cuboid.h"
#include "cuboid_drawing.h"
#include "depth_buffer.h"
#include "pattern_random.h"
#include "raster_band.h"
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

void ClearRows(const ImageView& out, int32_t firstRow, int32_t rows) {
    for (int32_t row = firstRow; row < firstRow + rows; ++row) {
        std::memset(out.bits + static_cast<ptrdiff_t>(row) * out.stride, 0,
                    static_cast<size_t>(out.width) * static_cast<size_t>(out.bytesPerPixel));
    }
}

// Draws the boxes of the frame into the rows of band (every row when band is null) with the
// given work memory, whose depth buffer holds those rows. The rows are cleared first.
int32_t DrawCuboidsRows(const FrameSetup& frame, const CuboidsSettings& settings,
                        const CuboidsFrameMemory& memory, RasterBand* band) {
    ImageView target = frame.output;
    if (band == nullptr) {
        ClearRows(target, 0, StoredRows(target));
    } else {
        ClearRows(target, band->firstStoredRow,
                  (band->lastRow + 1) / target.rowDivisor - band->firstStoredRow);
    }
    const CuboidsLayout layout = MakeCuboidsLayout(target.width, target.height, settings);
    if (layout.columns == 0) return 1;
    if (memory.depth == nullptr) return 0;

    const SceneParams scene{kLightDirection, kLightColour,
                            static_cast<uint32_t>(layout.eyeDistance), memory.depth,
                            settings.outline, band};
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
            if (band != nullptr) band->box = static_cast<uint32_t>(i * layout.columns + j);
            DrawCuboid(&target, &scene, &cuboid, memory.strips);
        }
    }
    return 1;
}

// A frame drawn in bands: each band with its notes and its own strips; the bands' depth
// buffers are their rows of one buffer for the whole rectangle.
struct BandedFrame {
    const FrameSetup* frame;
    const CuboidsSettings* settings;
    RasterBand* rasters;
    CuboidsFrameMemory* memory;
};

void DrawBand(void* context, int32_t index) {
    const BandedFrame& work = *static_cast<const BandedFrame*>(context);
    DrawCuboidsRows(*work.frame, *work.settings, work.memory[index], &work.rasters[index]);
}

// The frame in bands; false (with the rectangle in any state) when the bands' work memory
// cannot be had or their notes do not resolve.
bool RenderCuboidsBands(const FrameSetup& frame, const CuboidsSettings& settings, int32_t count) {
    const int32_t storedRows = StoredRows(frame.output);
    const int32_t rowDivisor = frame.output.rowDivisor;
    const std::unique_ptr<RasterBand[]> rasters(new (std::nothrow) RasterBand[count]());
    const std::unique_ptr<CuboidsFrameMemory[]> memory(new (std::nothrow) CuboidsFrameMemory[count]());
    if (!rasters || !memory) return false;
    float* const depth = AllocateDepthBuffer(frame.output.width, storedRows, frame.bands);
    bool ready = depth != nullptr;
    for (int32_t k = 0; k < count; ++k) {
        const BandRows rows = BandRowsOf(frame.bands, k, count, storedRows);
        rasters[k] = MakeRasterBand(rows.first * rowDivisor,
                                    (rows.first + rows.count) * rowDivisor - 1, rows.first, true,
                                    frame.bands);
        if (depth != nullptr) {
            memory[k].depth = depth + static_cast<ptrdiff_t>(rows.first) * frame.output.width;
        }
        memory[k].strips = AllocateStripScratch(&frame.from);
        ready = ready && StripScratchFits(memory[k].strips, &frame.from);
    }
    bool drawn = false;
    if (ready) {
        BandedFrame work{&frame, &settings, rasters.get(), memory.get()};
        RunBands(frame.bands, count, DrawBand, &work);
        drawn = ResolveRasterBands(rasters.get(), count, frame.output.bytesPerPixel);
    }
    for (int32_t k = 0; k < count; ++k) {
        ReleaseStripScratch(&memory[k].strips);
        ReleaseRasterBand(&rasters[k]);
    }
    ReleaseDepthBuffer(depth, frame.bands);
    return drawn;
}

}  // namespace

CuboidsFrameMemory AllocateCuboidsFrameMemory(const FrameSetup& frame) {
    CuboidsFrameMemory memory{};
    memory.depth = AllocateDepthBuffer(frame.output.width, StoredRows(frame.output), frame.bands);
    memory.bands = frame.bands;
    memory.strips = AllocateStripScratch(&frame.from);
    return memory;
}

void ReleaseCuboidsFrameMemory(CuboidsFrameMemory* memory) {
    ReleaseDepthBuffer(memory->depth, memory->bands);
    memory->depth = nullptr;
    ReleaseStripScratch(&memory->strips);
}

int32_t RenderCuboidsFrameWith(const FrameSetup& frame, const CuboidsSettings& settings,
                               const CuboidsFrameMemory& memory) {
    return DrawCuboidsRows(frame, settings, memory, nullptr);
}

int32_t RenderCuboidsFrame(const FrameSetup& frame, const CuboidsSettings& settings) {
    const int32_t count = BandCount(frame.bands, StoredRows(frame.output));
    if (count > 1 && RenderCuboidsBands(frame, settings, count)) return 1;
    CuboidsFrameMemory memory = AllocateCuboidsFrameMemory(frame);
    const int32_t result = RenderCuboidsFrameWith(frame, settings, memory);
    ReleaseCuboidsFrameMemory(&memory);
    return result;
}
