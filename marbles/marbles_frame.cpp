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

// The view of stored rows first .. first + count - 1 of view.
ImageView RowsOf(const ImageView& view, BandRows rows) {
    ImageView band = view;
    band.bits += static_cast<ptrdiff_t>(rows.first) * view.stride;
    band.height = rows.count * view.rowDivisor;
    return band;
}

// What every band of a frame draws: the marbles, the frame's values, and how the grid is split
// for building and moving the marbles in parts.
struct MarblesPlan {
    const FrameSetup* frame;
    const MarblesSettings* settings;
    const ImageView* marbleSource;
    const ImageView* background;
    MarblesTiming timing;
    MarbleLight light;
    const MarbleGrid* grid;
    Marble* marbles;
    int32_t count;
    bool fadeInBands;  // the background fade is each band's (else done before the marbles)
};

// The work memory of one band.
struct BandRoom {
    std::unique_ptr<double[]> columns;  // 2 * (width + kMarbleColumnSpare)
    std::unique_ptr<uint8_t[]> fadeTable;
    std::unique_ptr<uint32_t[]> scratch;  // MarbleScratchSize(width), for building marbles
    std::unique_ptr<int32_t[]> order;     // the marbles in drawing order
};

// Draws stored rows `rows` of the output: background, marbles, cross-fade.
void DrawMarblesRows(const MarblesPlan& plan, BandRows rows, BandRoom& room) {
    const ImageView& output = plan.frame->output;
    const int32_t width = output.width;
    const ImageView band = RowsOf(output, rows);
    if (plan.fadeInBands) FadeBackground(band, RowsOf(*plan.background, rows), plan.timing.movement);
    MarbleMemo memo;  // on the band's own stack: the bands' memos are written for every marble
    const MarbleColumns columns{room.columns.get(), room.columns.get() + width + kMarbleColumnSpare,
                                width, &memo};
    const MarbleRows renderRows{rows.first * output.rowDivisor,
                                (rows.first + rows.count) * output.rowDivisor - 1};
    const MarblesSettings& settings = *plan.settings;
    MarbleShade shade{0, settings.shadeImpact, settings.shadeGloss};
    const double transpStart = settings.transpStart;
    const double transpSpan = settings.transpEnd - transpStart;
    for (int32_t k = 0; k < plan.count; ++k) {
        const Marble& marble = plan.marbles[room.order[k]];
        shade.colour = marble.colour;
        const float opacity = static_cast<float>(1.0 - (transpStart + transpSpan * marble.travel));
        DrawMarbleWithColumns(&output, &plan.light, &marble.centre, plan.grid->radius, &shade,
                              opacity, columns, renderRows);
    }
    if (plan.timing.crossFade) {
        CrossFade(band, RowsOf(*plan.marbleSource, rows), plan.timing.crossFadeFactor,
                  room.fadeTable.get());
    }
}

struct BandedFrame {
    const MarblesPlan* plan;
    BandRoom* rooms;
    int32_t count;
};

// Builds and moves the marbles of part index of the grid's rows of cells.
void BuildAndMovePart(void* context, int32_t index) {
    const BandedFrame& work = *static_cast<const BandedFrame*>(context);
    const MarblesPlan& plan = *work.plan;
    const MarbleGrid& grid = *plan.grid;
    const int32_t firstRow = static_cast<int32_t>(int64_t{grid.rows} * index / work.count);
    const int32_t rowEnd = static_cast<int32_t>(int64_t{grid.rows} * (index + 1) / work.count);
    BuildMarbleRows(*plan.marbleSource, grid, firstRow, rowEnd, plan.marbles,
                    work.rooms[index].scratch.get());
    const ImageView& output = plan.frame->output;
    MoveMarbleRange(*plan.settings, grid, output.width, output.height, plan.timing.movement,
                    int64_t{firstRow} * grid.columns, int64_t{rowEnd} * grid.columns, plan.marbles);
}

// Puts the marbles in drawing order (each band for itself: the order is the same) and draws
// the band's rows.
void DrawBand(void* context, int32_t index) {
    const BandedFrame& work = *static_cast<const BandedFrame*>(context);
    const ImageView& output = work.plan->frame->output;
    BandRoom& room = work.rooms[index];
    SortMarblesByDepth(work.plan->marbles, work.plan->count, room.order.get());
    DrawMarblesRows(*work.plan,
                    BandRowsOf(work.plan->frame->bands, index, work.count,
                               output.height / output.rowDivisor),
                    room);
}

// True when the stored rows of two views share a byte.
bool Overlap(const ImageView& a, const ImageView& b, int32_t storedRows) {
    const size_t bytes = static_cast<size_t>(storedRows - 1) * a.stride + 3 * static_cast<size_t>(a.width);
    return a.bits < b.bits + bytes && b.bits < a.bits + bytes;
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
    const int32_t storedRows = height / output.rowDivisor;
    // The marbles take their colours from the marble source after the background fade: a host
    // that hands the same frame as output and marble source gets them from the faded picture,
    // so the fade comes first, over the whole frame.
    const bool fadeFirst = Overlap(output, marbleSource, storedRows);
    const int32_t bandCount = fadeFirst ? 1 : BandCount(frame.bands, storedRows);

    // All work memory first: a frame that cannot have it leaves the output untouched.
    const std::unique_ptr<Marble[]> marbles = Allocate<Marble>(count);
    const std::unique_ptr<BandRoom[]> rooms(new (std::nothrow) BandRoom[bandCount]);
    if (!marbles || !rooms) return 0;
    for (int32_t k = 0; k < bandCount; ++k) {
        rooms[k].columns = Allocate<double>(2 * (int64_t{width} + kMarbleColumnSpare));
        rooms[k].fadeTable = Allocate<uint8_t>(timing.crossFade ? kCrossFadeTableSize : 0);
        rooms[k].scratch = Allocate<uint32_t>(MarbleScratchSize(width));
        rooms[k].order = Allocate<int32_t>(count);
        if (!rooms[k].columns || !rooms[k].fadeTable || !rooms[k].scratch || !rooms[k].order) {
            return 0;
        }
    }

    if (fadeFirst) FadeBackground(output, background, timing.movement);
    const MarblesPlan plan{&frame,  &settings, &marbleSource, &background,
                           timing,  MarbleLightAt(settings, timing.movement),
                           &grid,   marbles.get(), count, !fadeFirst};
    BandedFrame work{&plan, rooms.get(), bandCount};
    // The marbles are built and moved in as many parts as there are bands, on the same threads,
    // before any band draws.
    RunBands(frame.bands, bandCount, BuildAndMovePart, &work);
    RunBands(frame.bands, bandCount, DrawBand, &work);
    return 1;
}
