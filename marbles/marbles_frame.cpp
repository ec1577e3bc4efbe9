#include "marbles_frame.h"

#include <climits>
#include <memory>
#include <new>

#include "frame_fades.h"
#include "marble_grid.h"
#include "marble_motion.h"
#include "marble_order.h"
#include "marble_renderer.h"
#include "marbles_timing.h"

namespace {

template <typename T>
std::unique_ptr<T[]> Allocate(int64_t count) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(count > 0 ? count : 1)]);
}

}  // namespace

int32_t RenderMarblesFrame(const FrameSetup& frame, const MarblesSettings& settings) {
    const ImageView& output = frame.output;
    const int32_t width = output.width, height = output.height;
    // Every pixel and marble count of a frame stays within int32 on every build.
    if (static_cast<int64_t>(width) * height > INT32_MAX) return 0;
    const bool reversed = settings.viewerToSurface != 0;
    const ImageView& marbleSource = reversed ? frame.to : frame.from;
    const ImageView& background = reversed ? frame.from : frame.to;
    const MarblesTiming timing = MarblesTimingAt(settings, frame.progress);
    const MarbleGrid grid = LayOutMarbleGrid(width, height, settings.size);
    if (grid.count > kMaxMarbleCount) return 0;
    const int32_t count = static_cast<int32_t>(grid.count);

    // All work memory first: a frame that cannot have it leaves the output untouched.
    const std::unique_ptr<Marble[]> marbles = Allocate<Marble>(count);
    const std::unique_ptr<int32_t[]> order = Allocate<int32_t>(count);
    const std::unique_ptr<uint32_t[]> scratch = Allocate<uint32_t>(MarbleScratchSize(width));
    const std::unique_ptr<double[]> columnRoom = Allocate<double>(2 * (int64_t{width} + 1));
    const std::unique_ptr<uint8_t[]> fadeTable =
        Allocate<uint8_t>(timing.crossFade ? kCrossFadeTableSize : 0);
    if (!marbles || !order || !scratch || !columnRoom || !fadeTable) return 0;
    const MarbleColumns columns{columnRoom.get(), columnRoom.get() + width + 1, width};

    FadeBackground(output, background, timing.movement);
    const MarbleLight light = MarbleLightAt(settings, timing.movement);
    BuildMarbles(marbleSource, grid, marbles.get(), scratch.get());
    MoveMarbles(settings, grid, width, height, timing.movement, marbles.get());
    SortMarblesByDepth(marbles.get(), count, order.get());

    MarbleShade shade{0, settings.shadeImpact, settings.shadeGloss};
    const double transpStart = settings.transpStart;
    const double transpSpan = settings.transpEnd - transpStart;
    for (int32_t k = 0; k < count; ++k) {
        const Marble& marble = marbles[order[k]];
        shade.colour = marble.colour;
        const float opacity = static_cast<float>(1.0 - (transpStart + transpSpan * marble.travel));
        DrawMarbleWithColumns(&output, &light, &marble.centre, grid.radius, &shade, opacity,
                              columns);
    }
    if (timing.crossFade) {
        CrossFade(output, marbleSource, timing.crossFadeFactor, fadeTable.get());
    }
    return 1;
}
