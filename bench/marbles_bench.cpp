// Frame times of the Marbles effect: every preset at three points of the transition on a
// standard and a full-HD frame, and the smallest marble size of the dialog on full HD.
#include <benchmark/benchmark.h>

#include "marbles/marbles_test_frames.h"
#include "marbles_frame.h"

namespace {

void RenderFrames(benchmark::State& state, int32_t width, int32_t rows, float size) {
    const int32_t preset = static_cast<int32_t>(state.range(0));
    const float progress = static_cast<float>(state.range(1)) / 100.0f;
    MarblesSettings settings = Preset(preset);
    if (size > 0.0f) settings.size = size;
    TestFrames frames = MakeTestFrames(width, rows, 5);
    const FrameSetup setup = MakeFrameSetup(frames, progress, &settings);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RenderMarblesFrame(setup, settings));
        benchmark::ClobberMemory();
    }
}

void Standard(benchmark::State& state) { RenderFrames(state, 720, 576, 0.0f); }
void FullHd(benchmark::State& state) { RenderFrames(state, 1920, 1080, 0.0f); }
void FullHdSmallMarbles(benchmark::State& state) { RenderFrames(state, 1920, 1080, 0.01f); }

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
