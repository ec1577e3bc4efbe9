// One Cuboids frame at progress 0.5 for every preset at PAL and full-HD size, the densest
// grid (200 x 200 cells) at full HD and on tall thin frames, and full-HD frames in bands on the
// frame pool (wall time).
#include <benchmark/benchmark.h>

#include "cuboids/cuboids_frame.h"
#include "cuboids/cuboids_settings.h"
#include "common/test_frames.h"
#include "pool/frame_pool.h"

namespace {

void RenderFrames(benchmark::State& state, const CuboidsSettings& settings, int32_t width,
                  int32_t height, int32_t bands = 1, bool inTurn = false) {
    test_frames::FrameSet frames = test_frames::MakeFrameSet(width, height);
    CuboidsSettings record = settings;
    const EffectRequest request = FrameRequest(frames, &record, 0.5f);
    FrameSetup setup = test_frames::DecodedSetup(request, 0);
    // As the front ends draw: on the pool, with its work memory kept between frames.
    FrameBands onPool = FramePoolBands();
    onPool.count = bands;
    if (inTurn) onPool.runner.run = nullptr;  // the bands one after another on this thread
    setup.bands = &onPool;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RenderCuboidsFrame(setup, record));
        benchmark::ClobberMemory();
    }
}

void BM_Preset(benchmark::State& state) {
    CuboidsSettings settings{};
    LoadCuboidsPreset(&settings, static_cast<int32_t>(state.range(0)));
    RenderFrames(state, settings, static_cast<int32_t>(state.range(1)),
                 static_cast<int32_t>(state.range(2)));
}
BENCHMARK(BM_Preset)
    ->ArgNames({"preset", "width", "height"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {720}, {576}})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {1920}, {1080}})
    ->Unit(benchmark::kMillisecond);

void BM_DenseGrid(benchmark::State& state) {
    CuboidsSettings settings{};
    LoadCuboidsPreset(&settings, kCuboidsDefaultPreset);
    settings.columns = kCuboidsMaxCells;
    settings.rows = kCuboidsMaxCells;
    RenderFrames(state, settings, 1920, 1080);
}
BENCHMARK(BM_DenseGrid)->Unit(benchmark::kMillisecond);

// The densest grid on frames far taller than wide (boxes of a fraction of a pixel pile up in
// one or two columns, swinging ones magnified many times, the viewer a pixel or two away)
// beside full HD with the same settings: a thin frame should cost no more than full HD. The
// frames of 16 and 64 columns (2^18 and 2^20 pixels) are the costliest shapes.
void BM_ThinFrame(benchmark::State& state) {
    CuboidsSettings settings{};
    LoadCuboidsPreset(&settings, kCuboidsDefaultPreset);
    settings.columns = kCuboidsMaxCells;
    settings.rows = kCuboidsMaxCells;
    RenderFrames(state, settings, static_cast<int32_t>(state.range(0)),
                 static_cast<int32_t>(state.range(1)));
}
BENCHMARK(BM_ThinFrame)
    ->ArgNames({"width", "height"})
    ->Args({1920, 1080})
    ->Args({1, 16384})
    ->Args({2, 4097})
    ->Args({1, 100000})
    ->Args({16, 16384})
    ->Args({64, 16384})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// A full-HD frame with 1, 2 or 4 bands asked for on the frame pool (as many threads as cores,
// the calling one included; the effect may cut finer): every preset, and the default preset on
// the densest grid (preset -1).
void BM_Bands(benchmark::State& state) {
    CuboidsSettings settings{};
    const int32_t preset = static_cast<int32_t>(state.range(0));
    LoadCuboidsPreset(&settings, preset >= 0 ? preset : kCuboidsDefaultPreset);
    if (preset < 0) settings.columns = settings.rows = kCuboidsMaxCells;
    RenderFrames(state, settings, 1920, 1080, static_cast<int32_t>(state.range(1)));
}
BENCHMARK(BM_Bands)
    ->ArgNames({"preset", "bands"})
    ->ArgsProduct({{-1, 0, 1, 2, 3, 4, 5, 6}, {1, 2, 4}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same bands drawn one after another on the calling thread: the work that drawing in bands
// adds, apart from the threads.
void BM_BandsInTurn(benchmark::State& state) {
    CuboidsSettings settings{};
    const int32_t preset = static_cast<int32_t>(state.range(0));
    LoadCuboidsPreset(&settings, preset >= 0 ? preset : kCuboidsDefaultPreset);
    if (preset < 0) settings.columns = settings.rows = kCuboidsMaxCells;
    RenderFrames(state, settings, 1920, 1080, static_cast<int32_t>(state.range(1)), true);
}
BENCHMARK(BM_BandsInTurn)
    ->ArgNames({"preset", "bands"})
    ->ArgsProduct({{-1, 0, 3, 5}, {2}})
    ->Unit(benchmark::kMillisecond);
