// vfxhost render: one transition between two pictures, or between the built-in pictures.
#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <memory>
#include <system_error>

#include "commands.h"
#include "host_error.h"
#include "media_reader.h"
#include "run_limits.h"
#include "run_setup.h"
#include "sample_pictures.h"

namespace {

constexpr int32_t kDefaultWidth = 640, kDefaultHeight = 360;
constexpr int32_t kDefaultSheetFrames = 9;

// A picture from a file at the frame size: scaled with --scale, else it must have that size.
std::shared_ptr<const Frame> ReadPicture(const std::string& path, int32_t width, int32_t height,
                                         bool scale) {
    MediaReader reader;
    OpenMedia(reader, path);
    if ((reader.width != width || reader.height != height) && !scale) {
        Fail("picture " + path + " is " + std::to_string(reader.width) + "x" +
             std::to_string(reader.height) + " but the frames are " + std::to_string(width) +
             "x" + std::to_string(height) + " (use --scale to fit it)");
    }
    Frame picture;
    double seconds = 0;
    if (!ReadMediaFrame(reader, width, height, &picture, &seconds)) {
        Fail("cannot read " + path + ": no picture in it");
    }
    return std::make_shared<const Frame>(std::move(picture));
}

int64_t FrameCount(const CommandLine& line, OutputKind kind) {
    if (kind == OutputKind::Still) return 1;
    if (line.frames > 0) return line.frames;
    if (kind == OutputKind::Sheet) return kDefaultSheetFrames;
    const double count = line.duration * line.rateNum / line.rateDen;
    return std::max<int64_t>(1, static_cast<int64_t>(count + 0.5));
}

}  // namespace

int RunRender(const CommandLine& line) {
    const auto start = std::chrono::steady_clock::now();
    if (line.inputs.size() != 0 && line.inputs.size() != 2) {
        FailUsage("render takes two pictures (FROM TO) or none");
    }
    ProtectInputs(line);
    LoadedEffect effect;
    LoadEffect(effect, line.effect, line);
    if (line.output.empty()) {
        if (!line.settings.save.empty()) return 0;  // only the settings record was wanted
        FailUsage("render needs an output: -o FILE");
    }
    const OutputKind kind = ChooseOutputKind(line.output, line.format, line.atGiven);
    if (line.atGiven && kind != OutputKind::Still) {
        FailUsage("--at renders one frame; give a .png output (or --format png)");
    }

    // The frame size: --size, else the first picture's, else the default.
    int32_t width = line.width, height = line.height;
    if (width == 0 && line.inputs.empty()) width = kDefaultWidth, height = kDefaultHeight;
    if (width == 0) {
        MediaReader first;
        OpenMedia(first, line.inputs[0]);
        width = first.width;
        height = first.height;
    }
    const FrameGeometry geometry = MakeGeometry(line, width, height);

    // Progress values: frame k of n at k / (n - 1); with fields, field j of 2n at j / (2n - 1).
    const int64_t count = FrameCount(line, kind);
    std::vector<std::array<float, 2>> progress(static_cast<size_t>(count));
    const bool fields = geometry.fields != FieldOrder::None;
    for (int64_t k = 0; k < count; ++k) {
        const double steps = fields ? 2.0 * count - 1 : static_cast<double>(count - 1);
        const double first = steps > 0 ? (fields ? 2.0 * k : static_cast<double>(k)) / steps : 0;
        const double second = steps > 0 ? (2.0 * k + 1) / steps : 1;
        progress[k] = {static_cast<float>(first), static_cast<float>(fields ? second : first)};
    }
    if (line.atGiven) {
        const double step = 0.5 / std::max<int64_t>(1, FrameCount(line, OutputKind::Mp4) - 1);
        progress[0] = {line.at, static_cast<float>(fields ? line.at + step : line.at)};
    }

    // The output is checked and opened before the pictures are read or drawn, so a size that
    // cannot be written fails at once.
    const RunLimits limits =
        PlanRunLimits(kind, line.output, width, height, line.threads, count, line.sheetColumns);
    const VideoSettings video = MakeVideoSettings(line, width, height, line.rateNum, line.rateDen);
    OutputSink sink;
    OpenOutputSink(sink, kind, line.output, video, line.sheetColumns, count);

    std::shared_ptr<const Frame> from, to;
    if (line.inputs.empty()) {
        // The two pictures are drawn side by side, or one after the other when no thread
        // can be started.
        std::future<Frame> shapes;
        try {
            shapes = std::async(std::launch::async, SampleShapes, width, height);
        } catch (const std::system_error&) {
            shapes = std::async(std::launch::deferred, SampleShapes, width, height);
        }
        from = std::make_shared<const Frame>(SampleSunset(width, height));
        to = std::make_shared<const Frame>(shapes.get());
    } else {
        from = ReadPicture(line.inputs[0], width, height, line.scale);
        to = ReadPicture(line.inputs[1], width, height, line.scale);
    }
    const double readSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    RenderQueue queue(effect.plugin, geometry, effect.settings, limits.threads);
    const int32_t passes = OutputPasses(sink);
    for (int32_t pass = 0; pass < passes; ++pass) {
        ProgressBar bar = StartProgress(count, PassName(pass, passes), line.quiet);
        OrderedRender render{queue, sink, bar, 0, limits.framesInFlight, {}};
        for (int64_t k = 0; k < count; ++k) {
            SubmitFrame(render, RenderJob{from, to, {progress[k][0], progress[k][1]}});
        }
        WriteFinishedFrames(render, true);
        EndProgress(bar);
        if (pass + 1 < passes) EndOutputPass(sink);
    }
    FinishOutputSink(sink);
    const double total =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PrintTiming(line, count, count * passes, width, height, total, readSeconds, queue, sink);
    return 0;
}
