// What the commands share: the loaded effect with its settings record, the frame geometry from
// the options, rendering frames in order through the render queue, and the timing report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command_line.h"
#include "effect_settings.h"
#include "frame_render.h"
#include "output_sink.h"
#include "plugin_library.h"
#include "progress_bar.h"
#include "render_queue.h"

struct LoadedEffect {
    LoadedEffect() = default;
    ~LoadedEffect() { ClosePluginLibrary(plugin); }
    LoadedEffect(const LoadedEffect&) = delete;
    LoadedEffect& operator=(const LoadedEffect&) = delete;

    PluginLibrary plugin;
    EffectInfo info;
    EffectIdentity identity;
    std::vector<uint8_t> settings;
};

// Keeps every output of the run from replacing one of the pictures or clips it reads.
void ProtectInputs(const CommandLine& line);

// Opens the plug-in, identifies it and builds (and saves, if asked) the settings record; no
// output may replace the plug-in. The record read with --settings is read whole before any
// output is written, so --save-settings may store the edited record under the same name.
void LoadEffect(LoadedEffect& effect, const std::string& nameOrPath, const CommandLine& line);

// The geometry of frames of width x height from the options; fails when the rectangle does
// not fit or fields are asked of a frame less than two rows high.
FrameGeometry MakeGeometry(const CommandLine& line, int32_t width, int32_t height);

// Renders jobs in order on the queue's threads and writes each finished frame to the sink;
// labels[i] labels frame i on a contact sheet. Keeps a bounded number of frames in flight.
struct OrderedRender {
    RenderQueue& queue;
    OutputSink& sink;
    ProgressBar& bar;
    int64_t done = 0;
    int64_t window;  // frames in flight at most
    std::vector<float> labels;
};

// The progress bar's word for pass of passes: the first of two gathers a GIF's colours.
const char* PassName(int32_t pass, int32_t passes);

void SubmitFrame(OrderedRender& render, RenderJob job);
void WriteFinishedFrames(OrderedRender& render, bool all);

// The video settings of the options for frames of width x height at rateNum / rateDen.
VideoSettings MakeVideoSettings(const CommandLine& line, int32_t width, int32_t height,
                                int32_t rateNum, int32_t rateDen);

// Prints the timing line on --timing: frames written, of which rendered through the plug-in.
void PrintTiming(const CommandLine& line, int64_t frames, int64_t rendered, int32_t width, int32_t height,
                 double totalSeconds, double readSeconds, const RenderQueue& queue,
                 const OutputSink& sink);
