// vfxhost join: clip A, then the transition from A's last frames to B's first frames over the
// overlap, then the rest of B; the output is as long as both clips less the overlap, as when
// two clips overlap on an editor's timeline.
#include <chrono>
#include <cmath>
#include <memory>

#include "clip_source.h"
#include "commands.h"
#include "host_error.h"
#include "run_limits.h"
#include "run_setup.h"

namespace {

constexpr int32_t kDefaultRateNum = 25;

// The clip's next frame; adds the time spent decoding it to seconds.
std::shared_ptr<const Frame> TimedNextFrame(ClipSource& clip, double* seconds) {
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<const Frame> frame = NextClipFrame(clip);
    *seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return frame;
}

// The lowest frame rate a clip may give the output: a rate below it comes from time stamps
// that jump, not from a video meant to be played so.
constexpr double kMinClipRate = 1;

// The output rate: --fps, else the first video's own rate when it is a sane one, else 25.
void ChooseRate(const CommandLine& line, const MediaReader& a, const MediaReader& b,
                int32_t* num, int32_t* den) {
    *num = line.rateNum;
    *den = line.rateDen;
    if (line.rateGiven) return;
    for (const MediaReader* clip : {&a, &b}) {
        if (!clip->isPicture && clip->frameRate >= kMinClipRate && clip->frameRate <= 1000) {
            *num = clip->rateNum;
            *den = clip->rateDen;
            return;
        }
    }
    *num = kDefaultRateNum;
    *den = 1;
}

[[noreturn]] void FailShort(const std::string& path, int64_t frames, int64_t overlap) {
    Fail(path + " is shorter (" + std::to_string(frames) + " frames) than the overlap (" +
         std::to_string(overlap) + " frames)");
}

[[noreturn]] void FailEndedEarly(const std::string& path, int64_t frames, int64_t listed) {
    Fail("cannot read " + path + ": it ended after " + std::to_string(frames) + " of the " +
         std::to_string(listed) + " frames its container lists");
}

// The clip's next frame during the transition; a clip that ends before its container said
// (a last packet that decodes to no picture) holds its last frame, with a warning.
std::shared_ptr<const Frame> NextOrHeld(ClipSource& clip, const std::string& path,
                                        std::shared_ptr<const Frame>& last, bool& ended,
                                        double* seconds) {
    if (ended) return last;
    if (std::shared_ptr<const Frame> frame = TimedNextFrame(clip, seconds)) return last = frame;
    ended = true;
    Warn(path + " ended before the frames its container lists; its last frame is held");
    return last;
}

struct JoinPlan {
    std::string a, b;
    int32_t width, height;
    double rate;
    ClipPlan planA, planB;
    int64_t overlap;
};

// One pass over the joined frames: A up to the overlap, the transition from A's last frames to
// B's first frames, then the rest of B. Only the frames being rendered are held.
void JoinFrames(const CommandLine& line, const JoinPlan& plan, OrderedRender& render,
                bool fields, double* readSeconds) {
    ClipSource a, b;
    OpenClip(a, plan.a, plan.width, plan.height, plan.rate, line.still, line.scale);
    OpenClip(b, plan.b, plan.width, plan.height, plan.rate, line.still, line.scale);
    const int64_t lead = plan.planA.outputFrames - plan.overlap;
    std::shared_ptr<const Frame> lastA, lastB;
    bool endedA = false, endedB = false;
    for (int64_t k = 0; k < lead; ++k) {
        lastA = TimedNextFrame(a, readSeconds);
        if (!lastA) FailEndedEarly(plan.a, k, plan.planA.outputFrames);
        WriteOutputFrame(render.sink, *lastA, 0);
    }
    // The transition: overlap frame k at progress k / overlap, as a cross-fade filter counts
    // it; with fields, field j of 2 x overlap at j / (2 x overlap).
    for (int64_t k = 0; k < plan.overlap; ++k) {
        std::shared_ptr<const Frame> from = NextOrHeld(a, plan.a, lastA, endedA, readSeconds);
        std::shared_ptr<const Frame> to = NextOrHeld(b, plan.b, lastB, endedB, readSeconds);
        if (!from || !to) Fail("cannot read " + (from ? plan.b : plan.a) + ": no frames in it");
        const double steps = fields ? 2.0 * plan.overlap : static_cast<double>(plan.overlap);
        const float first = static_cast<float>((fields ? 2.0 * k : static_cast<double>(k)) / steps);
        const float second = static_cast<float>((2.0 * k + 1) / steps);
        SubmitFrame(render, RenderJob{std::move(from), std::move(to), {first, fields ? second : first}});
    }
    WriteFinishedFrames(render, true);
    while (std::shared_ptr<const Frame> frame = endedB ? nullptr : TimedNextFrame(b, readSeconds)) {
        WriteOutputFrame(render.sink, *frame, 0);
    }
}

}  // namespace

int RunJoin(const CommandLine& line) {
    const auto start = std::chrono::steady_clock::now();
    if (line.inputs.size() != 2) FailUsage("join takes two clips or pictures (A B)");
    if (line.output.empty()) FailUsage("join needs an output: -o FILE");
    ProtectInputs(line);
    const OutputKind kind = ChooseOutputKind(line.output, line.format, false);
    if (kind == OutputKind::Sheet || kind == OutputKind::Still) {
        FailUsage("join writes a video: give an .mp4, .gif or a PNG sequence name");
    }
    LoadedEffect effect;
    LoadEffect(effect, line.effect, line);

    // Probe both inputs for sizes and rates before anything is written.
    MediaReader probeA, probeB;
    OpenMedia(probeA, line.inputs[0]);
    OpenMedia(probeB, line.inputs[1]);
    const int32_t width = line.width > 0 ? line.width : probeA.width;
    const int32_t height = line.height > 0 ? line.height : probeA.height;
    int32_t rateNum, rateDen;
    ChooseRate(line, probeA, probeB, &rateNum, &rateDen);
    const double rate = static_cast<double>(rateNum) / rateDen;
    for (const MediaReader* probe : {&probeA, &probeB}) {
        if (probe->hasAudio) Warn("the sound of " + probe->path + " is not carried over");
    }

    const FrameGeometry geometry = MakeGeometry(line, width, height);
    const int64_t overlap = line.overlapFrames > 0
                                ? line.overlapFrames
                                : std::max<int64_t>(1, std::llround(line.overlap * rate));
    // Both lengths from the containers, before a frame is decoded or anything written.
    const JoinPlan plan{line.inputs[0], line.inputs[1], width, height, rate,
                        PlanClip(line.inputs[0], rate, line.still),
                        PlanClip(line.inputs[1], rate, line.still), overlap};
    if (plan.planA.outputFrames < overlap) FailShort(plan.a, plan.planA.outputFrames, overlap);
    if (plan.planB.outputFrames < overlap) FailShort(plan.b, plan.planB.outputFrames, overlap);

    const RunLimits limits = PlanRunLimits(kind, line.output, width, height, line.threads, 0, 0);
    const VideoSettings video = MakeVideoSettings(line, width, height, rateNum, rateDen);
    OutputSink sink;
    OpenOutputSink(sink, kind, line.output, video, 0, 0);

    RenderQueue queue(effect.plugin, geometry, effect.settings, limits.threads);
    double readSeconds = 0;
    const int32_t passes = OutputPasses(sink);
    for (int32_t pass = 0; pass < passes; ++pass) {
        ProgressBar bar = StartProgress(overlap, PassName(pass, passes), line.quiet);
        OrderedRender render{queue, sink, bar, 0, limits.framesInFlight, {}};
        JoinFrames(line, plan, render, geometry.fields != FieldOrder::None, &readSeconds);
        EndProgress(bar);
        if (pass + 1 < passes) EndOutputPass(sink);
    }
    FinishOutputSink(sink);
    const double total =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PrintTiming(line, sink.written, overlap * passes, width, height, total, readSeconds, queue, sink);
    return 0;
}
