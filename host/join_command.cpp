// vfxhost join: clip A, then the transition from A's last frames to B's first frames over the
// overlap, then the rest of B; the output is as long as both clips less the overlap, as when
// two clips overlap on an editor's timeline.
#include <chrono>
#include <cmath>
#include <deque>
#include <memory>

#include "clip_source.h"
#include "commands.h"
#include "host_error.h"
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

// The output rate: --fps, else the first video's own rate, else 25.
void ChooseRate(const CommandLine& line, const MediaReader& a, const MediaReader& b,
                int32_t* num, int32_t* den) {
    *num = line.rateNum;
    *den = line.rateDen;
    if (line.rateGiven) return;
    for (const MediaReader* clip : {&a, &b}) {
        if (!clip->isPicture && clip->frameRate > 0 && clip->frameRate <= 1000) {
            *num = clip->rateNum;
            *den = clip->rateDen;
            return;
        }
    }
    *num = kDefaultRateNum;
    *den = 1;
}

}  // namespace

int RunJoin(const CommandLine& line) {
    const auto start = std::chrono::steady_clock::now();
    if (line.inputs.size() != 2) FailUsage("join takes two clips or pictures (A B)");
    if (line.output.empty()) FailUsage("join needs an output: -o FILE");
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

    ClipSource a, b;
    OpenClip(a, line.inputs[0], width, height, rate, line.still, line.scale);
    OpenClip(b, line.inputs[1], width, height, rate, line.still, line.scale);
    const FrameGeometry geometry = MakeGeometry(line, width, height);
    const int64_t overlap = line.overlapFrames > 0
                                ? line.overlapFrames
                                : std::max<int64_t>(1, std::llround(line.overlap * rate));

    const VideoSettings video = MakeVideoSettings(line, width, height, rateNum, rateDen);
    OutputSink sink;
    OpenOutputSink(sink, kind, line.output, video, 0);

    const int32_t threads = WorkerCount(line.threads);
    RenderQueue queue(effect.plugin, geometry, effect.settings, threads);
    ProgressBar bar = StartProgress(overlap, "joining", line.quiet);
    OrderedRender render{queue, sink, bar, 0, 2 * static_cast<int64_t>(threads), {}};

    // A plays until its last `overlap` frames, which wait in the tail for the transition.
    std::deque<std::shared_ptr<const Frame>> tail;
    double readSeconds = 0;
    while (std::shared_ptr<const Frame> frame = TimedNextFrame(a, &readSeconds)) {
        tail.push_back(std::move(frame));
        if (static_cast<int64_t>(tail.size()) > overlap) {
            WriteOutputFrame(sink, *tail.front(), 0);
            tail.pop_front();
        }
    }
    if (static_cast<int64_t>(tail.size()) < overlap) {
        Fail(line.inputs[0] + " is shorter (" + std::to_string(tail.size()) +
             " frames) than the overlap (" + std::to_string(overlap) + " frames)");
    }
    // The transition: overlap frame k at progress k / overlap, as a cross-fade filter counts
    // it; with fields, field j of 2 x overlap at j / (2 x overlap).
    const bool fields = geometry.fields != FieldOrder::None;
    for (int64_t k = 0; k < overlap; ++k) {
        std::shared_ptr<const Frame> to = TimedNextFrame(b, &readSeconds);
        if (!to) {
            Fail(line.inputs[1] + " is shorter (" + std::to_string(k) + " frames) than the overlap (" +
                 std::to_string(overlap) + " frames)");
        }
        const double steps = fields ? 2.0 * overlap : static_cast<double>(overlap);
        const float first = static_cast<float>((fields ? 2.0 * k : static_cast<double>(k)) / steps);
        const float second = static_cast<float>((2.0 * k + 1) / steps);
        SubmitFrame(render, RenderJob{tail[static_cast<size_t>(k)], to, {first, fields ? second : first}});
    }
    WriteFinishedFrames(render, true);
    tail.clear();
    while (std::shared_ptr<const Frame> frame = TimedNextFrame(b, &readSeconds)) {
        WriteOutputFrame(sink, *frame, 0);
    }
    EndProgress(bar);
    FinishOutputSink(sink);
    const double total =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PrintTiming(line, sink.written, overlap, width, height, total, readSeconds, queue, sink);
    return 0;
}
