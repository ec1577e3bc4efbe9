// Where the frames of a run go: a numbered PNG sequence, an animated GIF, an MP4, a contact
// sheet or a single PNG. Every file is written under a temporary name and gets its final name
// only when the whole output is complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame.h"
#include "pending_file.h"
#include "video_encoder.h"

enum class OutputKind { Sequence, Gif, Mp4, Sheet, Still };

// The kind asked for by --format (sequence, gif, mp4, sheet, png), or else by the name: ".gif",
// ".mp4", ".png" with a frame number field ("%d", "%04d") is a sequence, any other ".png" a
// contact sheet, or a single frame when single is set.
OutputKind ChooseOutputKind(const std::string& path, const std::string& format, bool single);

// The name of frame index of a sequence: the pattern's "%d" or "%0Nd" field replaced by the
// number, or "_NNNN" put before the extension when the pattern has no field.
std::string SequenceFrameName(const std::string& pattern, int64_t index);

struct OutputSink {
    OutputKind kind = OutputKind::Mp4;
    std::string path;
    std::vector<PendingFile> files;
    VideoEncoder video;
    std::vector<Frame> sheetFrames;
    std::vector<float> sheetProgress;
    int32_t sheetColumns = 0;
    int64_t written = 0;
    double encodeSeconds = 0;  // time spent encoding and writing
};

// Prepares the output; fails at once when it cannot be written.
void OpenOutputSink(OutputSink& sink, OutputKind kind, const std::string& path,
                    const VideoSettings& video, int32_t sheetColumns);

// Adds the next frame; progress labels it on a contact sheet.
void WriteOutputFrame(OutputSink& sink, const Frame& frame, float progress);

// Completes the output and gives every file its final name.
void FinishOutputSink(OutputSink& sink);
