// Where the frames of a run go: a numbered PNG sequence, an animated GIF, an MP4, a contact
// sheet or a single PNG. Every file is written under a temporary name and gets its final name
// only when the whole output is complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "frame.h"
#include "pending_file.h"
#include "png_encoder.h"
#include "video_encoder.h"

enum class OutputKind { Sequence, Gif, Mp4, Sheet, Still };

// The kind asked for by --format (sequence, gif, mp4, sheet, png), or else by the name: ".gif",
// ".mp4", ".png" with a frame number field ("%d", "%04d") is a sequence, any other ".png" a
// contact sheet, or a single frame when single is set. A sequence's name may hold one field, at
// most kMaxNumberWidth digits wide.
OutputKind ChooseOutputKind(const std::string& path, const std::string& format, bool single);

// The widest frame number field a sequence's name may have ("%0100d").
constexpr int kMaxNumberWidth = 100;

// The name of frame index of a sequence: the pattern's "%d" or "%0Nd" field replaced by the
// number, or "_NNNN" put before the extension when the pattern has no field.
std::string SequenceFrameName(const std::string& pattern, int64_t index);

struct OutputSink {
    OutputKind kind = OutputKind::Mp4;
    std::string path;
    std::vector<PendingFile> files;
    VideoEncoder video;
    PngEncoder png;  // a sequence's frames
    SheetLayout sheetLayout{};
    Frame sheet;
    int64_t written = 0;
    double encodeSeconds = 0;  // time spent encoding and writing
};

// Prepares the output for frameCount frames of the video's size (a contact sheet is laid out
// for them, sheetColumns a row); fails at once when it cannot be written.
void OpenOutputSink(OutputSink& sink, OutputKind kind, const std::string& path,
                    const VideoSettings& video, int32_t sheetColumns, int64_t frameCount);

// How often the frames must be given: a GIF takes them twice (its palette first), else once.
int32_t OutputPasses(const OutputSink& sink);

// Adds the next frame of the current pass; progress labels it on a contact sheet.
void WriteOutputFrame(OutputSink& sink, const Frame& frame, float progress);

// Ends a pass before the last; the frames are then given again from the first.
void EndOutputPass(OutputSink& sink);

// Completes the output and gives every file its final name.
void FinishOutputSink(OutputSink& sink);
