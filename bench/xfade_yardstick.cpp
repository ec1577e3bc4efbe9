// The yardstick every effect case is judged against: FFmpeg's xfade filter blending two
// 1920 x 1080 planar 8-bit RGB (gbrp) frames through libavfilter on one thread. Registered in
// every benchmark binary, so each run measures its own cross-fade next to the effect cases and
// tools/bench-report.py can state every case in xfade frames.
#define __STDC_CONSTANT_MACROS
extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// One tick per frame on a microsecond clock: the longest transition xfade accepts (60 s)
// then spans 60 million frames, far more than any benchmark run asks for.
constexpr int64_t kTransitionTicks = 60000000;

// Two filled gbrp pictures, different in every plane, kept for the whole run.
struct Pictures {
    AVFrame* frame[2] = {nullptr, nullptr};

    Pictures() {
        for (int which = 0; which < 2; ++which) {
            AVFrame* picture = av_frame_alloc();
            picture->format = AV_PIX_FMT_GBRP;
            picture->width = kWidth;
            picture->height = kHeight;
            if (av_frame_get_buffer(picture, 0) < 0) std::abort();
            for (int plane = 0; plane < 3; ++plane) {
                for (int y = 0; y < kHeight; ++y) {
                    uint8_t* line = picture->data[plane] + static_cast<ptrdiff_t>(y) * picture->linesize[plane];
                    for (int x = 0; x < kWidth; ++x) {
                        line[x] = static_cast<uint8_t>((x * (plane + 1) + y * (which + 2) + which * 97) & 0xFF);
                    }
                }
            }
            frame[which] = picture;
        }
    }
    ~Pictures() {
        for (AVFrame*& picture : frame) av_frame_free(&picture);
    }
};

// buffer + buffer -> xfade -> buffersink, threads limited to one before any filter exists.
struct XfadeGraph {
    AVFilterGraph* graph = nullptr;
    AVFilterContext* source[2] = {nullptr, nullptr};
    AVFilterContext* sink = nullptr;

    explicit XfadeGraph(const char* transition) {
        graph = avfilter_graph_alloc();
        graph->nb_threads = 1;
        const std::string bufferArgs = "video_size=" + std::to_string(kWidth) + "x" +
                                       std::to_string(kHeight) + ":pix_fmt=" +
                                       std::to_string(AV_PIX_FMT_GBRP) +
                                       ":time_base=1/1000000:frame_rate=1000000/1:pixel_aspect=1/1";
        for (int which = 0; which < 2; ++which) {
            Check(avfilter_graph_create_filter(&source[which], avfilter_get_by_name("buffer"),
                                               which ? "to" : "from", bufferArgs.c_str(), nullptr, graph),
                  "buffer");
        }
        AVFilterContext* xfade = nullptr;
        const std::string xfadeArgs =
            std::string("transition=") + transition + ":offset=0:duration=60";
        Check(avfilter_graph_create_filter(&xfade, avfilter_get_by_name("xfade"), "xfade",
                                           xfadeArgs.c_str(), nullptr, graph),
              "xfade");
        Check(avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out",
                                           nullptr, nullptr, graph),
              "buffersink");
        Check(avfilter_link(source[0], 0, xfade, 0), "link");
        Check(avfilter_link(source[1], 0, xfade, 1), "link");
        Check(avfilter_link(xfade, 0, sink, 0), "link");
        Check(avfilter_graph_config(graph, nullptr), "graph");
    }
    ~XfadeGraph() { avfilter_graph_free(&graph); }

    static void Check(int result, const char* what) {
        if (result < 0) {
            std::fprintf(stderr, "xfade yardstick: %s failed (%d)\n", what, result);
            std::abort();
        }
    }
};

// One blended output frame per iteration: both pictures go in by reference (no copy) with the
// next tick, and the blend comes out of the sink.
void RunXfade(benchmark::State& state, const char* transition) {
    static Pictures pictures;
    XfadeGraph chain(transition);
    AVFrame* blended = av_frame_alloc();
    int64_t tick = 0;
    for (auto _ : state) {
        if (tick >= kTransitionTicks) {
            state.SkipWithError("transition exhausted");
            break;
        }
        for (int which = 0; which < 2; ++which) {
            pictures.frame[which]->pts = tick;
            XfadeGraph::Check(av_buffersrc_add_frame_flags(chain.source[which], pictures.frame[which],
                                                           AV_BUFFERSRC_FLAG_KEEP_REF),
                              "feeding a frame");
        }
        ++tick;
        XfadeGraph::Check(av_buffersink_get_frame(chain.sink, blended), "taking the blend");
        benchmark::DoNotOptimize(blended->data[0]);
        av_frame_unref(blended);
    }
    av_frame_free(&blended);
}

void BM_XfadeFade(benchmark::State& state) { RunXfade(state, "fade"); }
void BM_XfadeDissolve(benchmark::State& state) { RunXfade(state, "dissolve"); }

}  // namespace

// Process CPU time, so that a helper thread inside libavfilter could not hide any work.
BENCHMARK(BM_XfadeFade)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XfadeDissolve)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
