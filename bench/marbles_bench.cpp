// Frame times of the Marbles effect: every preset at three points of the transition on a
// standard and a full-HD frame, the smallest marble size of the dialog on full HD, and a
// full-HD frame in bands on the frame pool. VFX_VECTOR_PATH=avx2 or sse2 keeps it on that copy
// (tests/common/vector_path_choice.cpp).
#include <benchmark/benchmark.h>


#include "common/test_frames.h"
#include "marbles/settings_generator.h"
#include "marbles_frame.h"
#include "marbles_vector_code.h"
#include "pool/frame_pool.h"

namespace {

void RenderFrames(benchmark::State& state, int32_t width, int32_t rows, float size,
                  int32_t bands = 1) {
    const int32_t preset = static_cast<int32_t>(state.range(0));
    const float progress = static_cast<float>(state.range(1)) / 100.0f;
    MarblesSettings settings = Preset(preset);
    if (size > 0.0f) settings.size = size;
    test_frames::FrameSet frames =
        test_frames::MakeFrameSet(width, rows, test_frames::Pattern::Detail, 5);
    FrameSetup setup = test_frames::DecodedSetup(FrameRequest(frames, &settings, progress), 0);
    // As the front ends draw: on the pool, with its work memory kept between frames.
    FrameBands onPool = FramePoolBands();
    onPool.count = bands;
    setup.bands = &onPool;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RenderMarblesFrame(setup, settings));
        benchmark::ClobberMemory();
    }
}

void Standard(benchmark::State& state) { RenderFrames(state, 720, 576, 0.0f); }
void FullHd(benchmark::State& state) { RenderFrames(state, 1920, 1080, 0.0f); }
void FullHdSmallMarbles(benchmark::State& state) { RenderFrames(state, 1920, 1080, 0.01f); }
// A full-HD frame in range(2) bands on the frame pool (wall time).
void FullHdBands(benchmark::State& state) {
    RenderFrames(state, 1920, 1080, 0.0f, static_cast<int32_t>(state.range(2)));
}

// Arguments: preset index, progress in hundredths.
void PresetsAndProgress(benchmark::internal::Benchmark* b) {
    b->ArgNames({"preset", "progress%"});
    for (int64_t preset = 0; preset < kMarblesPresetCount; ++preset) {
        for (int64_t progress : {20, 50, 90}) b->Args({preset, progress});
    }
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(Standard)->Apply(PresetsAndProgress);
BENCHMARK(FullHd)->Apply(PresetsAndProgress);
BENCHMARK(FullHdSmallMarbles)->Apply(PresetsAndProgress);
BENCHMARK(FullHdBands)
    ->ArgNames({"preset", "progress%", "bands"})
    ->ArgsProduct({{2}, {50}, {1, 2, 4}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
