// The frame driver the plain way: clear, a depth entry per render pixel, every cell
// timed, turned and drawn with the plain box drawing. The grid layout and the timing formulas
// are the production ones (they have no fast form of their own).
#include <cstdlib>
#include <cstring>

#include "cuboids/cell_layout.h"
#include "cuboids/cell_timing.h"
#include "cuboids/pattern_random.h"
#include "cuboids/rotation_patterns.h"
#include "literal_pipeline.h"

namespace literal {

// Returns 1 both after a full drawing and when the layout has no columns, which leaves the cleared
// frame black; 0 means the depth buffer could not be allocated. The cells share one depth buffer,
// one Cuboid and one random sequence, so the row-by-row order of the loops affects the result.
int32_t RenderCuboidsFrame(const FrameSetup& frame, const CuboidsSettings& settings) {
    ImageView target = frame.output;
    const int64_t storedRows = target.height / target.rowDivisor;
    for (int64_t r = 0; r < storedRows; ++r) {
        // Only three bytes per pixel are cleared, so any padding up to the stride keeps its
        // contents.
        std::memset(target.bits + r * target.stride, 0, static_cast<size_t>(target.width) * 3);
    }
    const CuboidsLayout layout = MakeCuboidsLayout(target.width, target.height, settings);
    if (layout.columns == 0) return 1;
    const size_t entries = static_cast<size_t>(target.width) * static_cast<size_t>(target.height);
    float* depth = static_cast<float*>(std::malloc(entries * sizeof(float)));
    if (depth == nullptr) return 0;
    // DrawPixel accepts a pixel only when the stored entry exceeds its depth by more than 0.01, so
    // this far value lets the first pixel of ordinary depth through.
    for (size_t i = 0; i < entries; ++i) depth[i] = 9999.0f;

    SceneParams scene{};
    scene.lightDirection = Vector3{10.0f, 0.0f, 0.0f};
    scene.lightColour = 0x00FFFFFF;
    scene.eyeDistance = static_cast<uint32_t>(layout.eyeDistance);
    scene.depth = depth;
    scene.outline = settings.outline;

    Cuboid cuboid{};
    cuboid.frontColour = 0x000000FF;
    cuboid.frontImpact = settings.impact;
    cuboid.frontGloss = settings.gloss;
    cuboid.frontTexture = &frame.from;
    cuboid.backColour = 0x00FF0000;
    cuboid.backImpact = settings.impact;
    cuboid.backGloss = settings.gloss;
    cuboid.backTexture = &frame.to;
    cuboid.thickness = layout.thickness;

    PatternRandom random;
    // Seeding with the same value for each frame repeats the draws, so a cell keeps its rotation
    // pattern as progress advances.
    SeedPatternRandom(&random, 0);
    for (int32_t i = 0; i < layout.rows; ++i) {
        for (int32_t j = 0; j < layout.columns; ++j) {
            const float s = CellStartTime(layout, i, j);
            const float q = LocalProgress(frame.progress, s, layout.duration);
            const float z = DepthOffset(layout.zRange, Swing(q));
            int32_t k;
            if (layout.fixedPattern >= 0) {
                k = layout.fixedPattern;
            } else {
                // One draw per cell, in loop order; an extra or skipped draw would shift the
                // patterns of the cells that follow.
                k = PatternFromDraw(DrawPatternRandom(&random));
            }
            // The Cuboid is reused, so its corners are set again for each cell before the turns
            // are applied.
            CellCorners(layout, i, j, z, cuboid.corner);
            literal::RotateCuboidX(&cuboid, static_cast<float>(kRotationPatterns[k].x * static_cast<double>(q)));
            literal::RotateCuboidY(&cuboid, static_cast<float>(kRotationPatterns[k].y * static_cast<double>(q)));
            literal::RotateCuboidZ(&cuboid, static_cast<float>(kRotationPatterns[k].z * static_cast<double>(q)));
            literal::DrawCuboid(&target, &scene, &cuboid);
        }
    }
    std::free(depth);
    return 1;
}

}  // namespace literal
