/*
 * Turns the options into what a render needs and moves frames from the queue to the sink.
 * SubmitFrame records a label, queues the job and lets WriteFinishedFrames make room for the next
 * one. A last call with all set must follow, or the frames still waiting are not written. An
 * OrderedRender serves one pass, since done counts the frames written and also indexes labels.
 */
#include "run_setup.h"

#include <cstdio>

#include "host_error.h"

void ProtectInputs(const CommandLine& line) {
    for (const std::string& input : line.inputs) ProtectInputFile(input);
}

// Each step uses the results of those before it. The plug-in's path is protected before the
// settings are saved, since that save may already write a file.
void LoadEffect(LoadedEffect& effect, const std::string& nameOrPath, const CommandLine& line) {
    effect.plugin = FindPlugin(nameOrPath, line.pluginFolder);
    ProtectInputFile(effect.plugin.path);
    effect.info = QueryEffectInfo(effect.plugin);
    effect.identity = IdentifyEffect(effect.info, effect.plugin.path);
    effect.settings = BuildSettings(effect.plugin, effect.identity, line.settings);
    SaveSettingsIfAsked(effect.settings, line.settings);
}

FrameGeometry MakeGeometry(const CommandLine& line, int32_t width, int32_t height) {
    FrameGeometry geometry{width, height, RequestRectangle{0, 0, width, height}, line.halfHeight,
                           line.fields};
    if (line.rectGiven) {
        const RequestRectangle& r = line.rect;
        // Added in 64 bits, so that a large x plus width cannot overflow before the comparison. A
        // rectangle ending exactly at the edge fits: x 600 and width 40 in a frame 640 wide.
        if (static_cast<int64_t>(r.x) + r.width > width ||
            static_cast<int64_t>(r.y) + r.height > height) {
            FailUsage("--rect " + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                      std::to_string(r.width) + "," + std::to_string(r.height) +
                      " does not fit the " + std::to_string(width) + "x" +
                      std::to_string(height) + " frame");
        }
        geometry.rect = r;
    }
    if (line.fields != FieldOrder::None) {
        if (height < 2) FailUsage("--fields needs frames at least two rows high");
        if (line.halfHeight) FailUsage("--fields sets halfHeight itself; leave out --half-height");
    }
    return geometry;
}

VideoSettings MakeVideoSettings(const CommandLine& line, int32_t width, int32_t height,
                                int32_t rateNum, int32_t rateDen) {
    VideoSettings video;
    video.width = width;
    video.height = height;
    video.rateNum = rateNum;
    video.rateDen = rateDen;
    video.crf = line.crf;
    video.speed = line.speed;
    video.interlaced = line.fields != FieldOrder::None;
    // Also true without fields, where interlaced is false.
    video.topFieldFirst = line.fields != FieldOrder::BottomFirst;
    return video;
}

const char* PassName(int32_t pass, int32_t passes) {
    // Pass 0 of 2 gathers; pass 1 of 2, or pass 0 of 1, renders.
    return pass + 1 < passes ? "gathering colours" : "rendering";
}

void WriteFinishedFrames(OrderedRender& render, bool all) {
    // With a window of 8, the 8th frame submitted makes Waiting() 8, more than 7, so the oldest is
    // taken and 7 remain. Take blocks until that frame is rendered, which holds the caller back
    // when the workers are slower.
    while (render.queue.Waiting() > (all ? 0 : render.window - 1)) {
        const Frame frame = render.queue.Take();
        WriteOutputFrame(render.sink, frame, render.labels[static_cast<size_t>(render.done)]);
        UpdateProgress(render.bar, ++render.done);
    }
}

void SubmitFrame(OrderedRender& render, RenderJob job) {
    render.labels.push_back(job.progress[0]);
    render.queue.Submit(std::move(job));
    WriteFinishedFrames(render, false);
}

void PrintTiming(const CommandLine& line, int64_t frames, int64_t rendered, int32_t width, int32_t height,
                 double totalSeconds, double readSeconds, const RenderQueue& queue,
                 const OutputSink& sink) {
    if (!line.timing) return;
    const double render = queue.RenderSeconds();
    // Worker time is summed, so 4 threads busy for 2 s each give 8 s, which can exceed
    // totalSeconds.
    const double perFrame = rendered > 0 ? 1000.0 * render / static_cast<double>(rendered) : 0;
    const double encodePerFrame =
        frames > 0 ? 1000.0 * sink.encodeSeconds / static_cast<double>(frames) : 0;
    std::fprintf(stderr,
                 "timing: %lld frames %dx%d in %.2f s: reading and preparing %.2f s, rendering "
                 "%lld frames %.2f s over %d threads (%.1f ms a frame), encoding and writing "
                 "%.2f s (%.1f ms a frame)\n",
                 static_cast<long long>(frames), width, height, totalSeconds, readSeconds,
                 static_cast<long long>(rendered), render,
                 queue.ThreadCount(), perFrame, sink.encodeSeconds, encodePerFrame);
}
