#include "cuboids_frame.h"

#include <cstddef>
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
    // Rounds up so that a partial last group still gets a row: height 5 with divisor 2 gives (5 +
    // 1) / 2 = 3. The sum is taken in 64 bits because it could overflow for heights near the int32
    // limit.
    return static_cast<int32_t>((static_cast<int64_t>(view.height) + view.rowDivisor - 1) /
                                view.rowDivisor);
}

void ClearRows(const ImageView& out, int32_t firstRow, int32_t rows) {
    for (int32_t row = firstRow; row < firstRow + rows; ++row) {
        // Clears only the pixels of each row; bytes between the end of the pixels and the next
        // stride are left as they are.
        std::memset(out.bits + static_cast<ptrdiff_t>(row) * out.stride, 0,
                    static_cast<size_t>(out.width) * static_cast<size_t>(out.bytesPerPixel));
    }
}

// The surfaces and thickness every box of the frame shares.
Cuboid FrameCuboid(const FrameSetup& frame, const CuboidsSettings& settings,
                   const CuboidsLayout& layout) {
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
    return cuboid;
}

// The rotation pattern of the next cell, the cells taken row by row.
int32_t NextPattern(const CuboidsLayout& layout, PatternRandom* random) {
    return layout.fixedPattern >= 0 ? layout.fixedPattern
                                    : PatternFromDraw(DrawPatternRandom(random));
}

// Puts the corners of the box of cell (i, j) where they stand at the frame's progress: laid
// out, swung toward the viewer and turned by its pattern.
void PlaceCell(const CuboidsLayout& layout, int32_t i, int32_t j, int32_t pattern,
               float progress, Cuboid* cuboid) {
    const float start = CellStartTime(layout, i, j);
    const float q = LocalProgress(progress, start, layout.duration);
    const float zOffset = DepthOffset(layout.zRange, Swing(q));
    const RotationPattern& turn = kRotationPatterns[pattern];
    CellCorners(layout, i, j, zOffset, cuboid->corner);
    RotateCuboidX(cuboid, static_cast<float>(turn.x * static_cast<double>(q)));
    RotateCuboidY(cuboid, static_cast<float>(turn.y * static_cast<double>(q)));
    RotateCuboidZ(cuboid, static_cast<float>(turn.z * static_cast<double>(q)));
}

// Draws the boxes of the frame into the whole rectangle with the given work memory, the
// rectangle cleared first.
int32_t DrawCuboidsWhole(const FrameSetup& frame, const CuboidsSettings& settings,
                         const CuboidsFrameMemory& memory) {
    ImageView target = frame.output;
    ClearRows(target, 0, StoredRows(target));
    const CuboidsLayout layout = MakeCuboidsLayout(target.width, target.height, settings);
    if (layout.columns == 0) return 1;
    if (memory.depth == nullptr) return 0;

    const SceneParams scene{kLightDirection, kLightColour,
                            static_cast<uint32_t>(layout.eyeDistance), memory.depth,
                            settings.outline, nullptr};
    Cuboid cuboid = FrameCuboid(frame, settings, layout);
    PatternRandom random;
    SeedPatternRandom(&random, 0);
    for (int32_t i = 0; i < layout.rows; ++i) {
        for (int32_t j = 0; j < layout.columns; ++j) {
            PlaceCell(layout, i, j, NextPattern(layout, &random), frame.progress, &cuboid);
            DrawCuboid(&target, &scene, &cuboid, memory.strips);
        }
    }
    return 1;
}

// A frame drawn in bands. The boxes are put in place once for the frame, their corners and the
// rows they reach kept for every band (placed in as many parts as there are bands, on the same
// threads); then each band draws the boxes that reach its rows, with its own notes and strips
// and its rows of one depth buffer for the whole rectangle, which it clears itself.
struct BandedFrame {
    const FrameSetup* frame;
    const CuboidsSettings* settings;
    CuboidsLayout layout;
    Cuboid cuboid;       // the shared surfaces
    int32_t count;       // bands, and parts the boxes are placed in
    int32_t boxes;       // rows * columns, row by row
    Vertex (*corners)[8];
    RowReach* reach;
    float* depth;        // the whole rectangle's
    RasterBand* rasters;
    StripScratch* strips;
};

void PlaceBoxes(void* context, int32_t index) {
    const BandedFrame& work = *static_cast<const BandedFrame*>(context);
    const CuboidsLayout& layout = work.layout;
    const int32_t first = static_cast<int32_t>(int64_t{work.boxes} * index / work.count);
    const int32_t end = static_cast<int32_t>(int64_t{work.boxes} * (index + 1) / work.count);
    // The draws the boxes before this part take.
    PatternRandom random;
    SeedPatternRandom(&random, 0);
    if (layout.fixedPattern < 0) {
        for (int32_t b = 0; b < first; ++b) DrawPatternRandom(&random);
    }
    Cuboid cuboid = work.cuboid;
    const uint32_t eyeDistance = static_cast<uint32_t>(layout.eyeDistance);
    for (int32_t b = first; b < end; ++b) {
        PlaceCell(layout, b / layout.columns, b % layout.columns, NextPattern(layout, &random),
                  work.frame->progress, &cuboid);
        BoxCorners(cuboid, work.corners[b]);
        work.reach[b] = BoxRowReach(work.corners[b], work.frame->output, eyeDistance);
    }
}

// Draws band `index` on a copy of its record on this thread's stack, put back at the end: the
// records lie side by side, and the counts every triangle writes into them would otherwise
// bounce their shared cache lines between the bands' processors.
void DrawBand(void* context, int32_t index) {
    const BandedFrame& work = *static_cast<const BandedFrame*>(context);
    RasterBand band = work.rasters[index];
    ImageView target = work.frame->output;
    const int32_t storedRows = (band.lastRow + 1) / target.rowDivisor - band.firstStoredRow;
    ClearRows(target, band.firstStoredRow, storedRows);
    float* const depth = work.depth + static_cast<ptrdiff_t>(band.firstStoredRow) * target.width;
    FillDepthEntries(depth, static_cast<size_t>(storedRows) * static_cast<size_t>(target.width));
    const SceneParams scene{kLightDirection,
                            kLightColour,
                            static_cast<uint32_t>(work.layout.eyeDistance),
                            depth,
                            work.settings->outline,
                            &band};
    Cuboid cuboid = work.cuboid;
    for (int32_t b = 0; b < work.boxes; ++b) {
        if (ReachMissesBand(work.reach[b], band)) continue;
        for (int k = 0; k < 4; ++k) cuboid.corner[k] = work.corners[b][k];
        band.box = static_cast<uint32_t>(b);
        DrawBoxFaces(&target, &scene, &cuboid, work.corners[b], work.strips[index]);
    }
    work.rasters[index] = band;
}

// The frame in bands; false (with the rectangle in any state) when the bands' work memory
// cannot be had or their notes do not resolve, and for a grid without cells, which the
// whole-frame drawing clears.
bool RenderCuboidsBands(const FrameSetup& frame, const CuboidsSettings& settings, int32_t count) {
    const CuboidsLayout layout =
        MakeCuboidsLayout(frame.output.width, frame.output.height, settings);
    if (layout.columns == 0) return false;
    const int32_t storedRows = StoredRows(frame.output);
    const int32_t rowDivisor = frame.output.rowDivisor;
    const std::unique_ptr<RasterBand[]> rasters(new (std::nothrow) RasterBand[count]());
    const std::unique_ptr<StripScratch[]> strips(new (std::nothrow) StripScratch[count]());
    if (!rasters || !strips) return false;
    BandedFrame work{&frame, &settings, layout, FrameCuboid(frame, settings, layout), count,
                     layout.rows * layout.columns, nullptr, nullptr, nullptr,
                     rasters.get(), strips.get()};
    size_t size = 0;
    work.corners = static_cast<Vertex(*)[8]>(
        TakeWorkMemory(frame.bands, sizeof(Vertex[8]) * static_cast<size_t>(work.boxes), &size));
    work.reach = static_cast<RowReach*>(
        TakeWorkMemory(frame.bands, sizeof(RowReach) * static_cast<size_t>(work.boxes), &size));
    work.depth = TakeDepthBuffer(frame.output.width, storedRows, frame.bands);
    bool ready = work.corners != nullptr && work.reach != nullptr && work.depth != nullptr;
    for (int32_t k = 0; k < count; ++k) {
        const BandRows rows = BandRowsOf(frame.bands, k, count, storedRows);
        rasters[k] = MakeRasterBand(rows.first * rowDivisor,
                                    (rows.first + rows.count) * rowDivisor - 1, rows.first, true,
                                    frame.bands);
        strips[k] = AllocateStripScratch(&frame.from);
        ready = ready && StripScratchFits(strips[k], &frame.from);
    }
    bool drawn = false;
    if (ready) {
        RunBands(frame.bands, count, PlaceBoxes, &work);
        RunBands(frame.bands, count, DrawBand, &work);
        drawn = ResolveRasterBands(rasters.get(), count, frame.output.bytesPerPixel);
    }
    for (int32_t k = 0; k < count; ++k) {
        ReleaseStripScratch(&strips[k]);
        ReleaseRasterBand(&rasters[k]);
    }
    ReleaseDepthBuffer(work.depth, frame.bands);
    GiveWorkMemory(frame.bands, work.reach);
    GiveWorkMemory(frame.bands, work.corners);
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
    return DrawCuboidsWhole(frame, settings, memory);
}

namespace {

// Bands a frame is drawn in: twice the bands the front end asks for (the threads it runs them
// on), unless it gives their rows. The work of a frame lies unevenly over its rows (boxes swing
// toward the viewer magnified, turned slices show long sides), and the threads take the smaller
// bands in turn as they come free, so no thread is left with the heaviest half.
int32_t CuboidsBandCount(const FrameBands* bands, int32_t storedRows) {
    const int32_t asked = BandCount(bands, storedRows);
    if (asked <= 1 || bands->starts != nullptr) return asked;
    return asked <= storedRows / 2 ? 2 * asked : storedRows;
}

}  // namespace

int32_t RenderCuboidsFrame(const FrameSetup& frame, const CuboidsSettings& settings) {
    const int32_t count = CuboidsBandCount(frame.bands, StoredRows(frame.output));
    if (count > 1 && RenderCuboidsBands(frame, settings, count)) return 1;
    CuboidsFrameMemory memory = AllocateCuboidsFrameMemory(frame);
    const int32_t result = RenderCuboidsFrameWith(frame, settings, memory);
    ReleaseCuboidsFrameMemory(&memory);
    return result;
}
