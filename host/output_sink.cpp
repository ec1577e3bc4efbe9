/*
 * Turns a run's frames into one of five kinds of output, holding each file under a temporary name
 * until the end. ChooseOutputKind settles the kind, OpenOutputSink creates the first file,
 * WriteOutputFrame takes the frames in order, and FinishOutputSink completes the output and
 * renames it. When OutputPasses gives more than one, EndOutputPass goes between the passes. The
 * OutputSink carries the state from call to call; its written count is the index of the next frame
 * within the pass, which numbers sequence files and places frames on a sheet.
 */
#include "output_sink.h"

#include <cctype>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "host_error.h"
#include "png_encoder.h"

namespace {

// Only text is lowered, so tail must be given in lower case: "CLIP.GIF" ends with ".gif", but a
// tail of ".GIF" would match nothing.
bool EndsWith(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i]) {
            return false;
        }
    }
    return true;
}

// A frame number field of a sequence's name: "%d" or "%0Nd".
struct NumberField {
    size_t at, length;
    int width;
};

// Every "%d" or "%0Nd" field in pattern; a width beyond kMaxNumberWidth counts as one more.
std::vector<NumberField> NumberFields(const std::string& pattern) {
    std::vector<NumberField> fields;
    // The search resumes right after each '%', so one that starts no field hides nothing: in
    // "50%_%04d" only the second counts.
    for (size_t i = pattern.find('%'); i != std::string::npos; i = pattern.find('%', i + 1)) {
        size_t j = i + 1;
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j]))) ++j;
        if (j < pattern.size() && pattern[j] == 'd') {
            int width = 0;
            for (size_t k = i + 1; k < j; ++k) {
                // Capping at every digit keeps a long run of digits from overflowing int: "%0100d"
                // goes 0, 1, 10, 100 and is accepted, while "%999d" goes 9, 99, 101 and is
                // refused.
                width = std::min(10 * width + (pattern[k] - '0'), kMaxNumberWidth + 1);
            }
            fields.push_back(NumberField{i, j - i + 1, width});
        }
    }
    return fields;
}

// Fails unless a sequence's name has at most one number field, of a width a file name holds.
void CheckNumberFields(const std::string& pattern) {
    const std::vector<NumberField> fields = NumberFields(pattern);
    if (fields.size() > 1) {
        FailUsage("-o " + pattern + ": more than one frame number field; give one (%04d)");
    }
    if (!fields.empty() && fields[0].width > kMaxNumberWidth) {
        FailUsage("-o " + pattern + ": the frame number field is wider than " +
                  std::to_string(kMaxNumberWidth) + " digits");
    }
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

OutputKind ChooseOutputKind(const std::string& path, const std::string& format, bool single) {
    // An explicit format outranks the name, so "png" gives a still even for "shot%04d.png". A
    // sequence may lack a field, since SequenceFrameName then adds the number itself.
    if (format == "sequence") {
        CheckNumberFields(path);
        return OutputKind::Sequence;
    }
    if (format == "gif") return OutputKind::Gif;
    if (format == "mp4") return OutputKind::Mp4;
    if (format == "sheet") return OutputKind::Sheet;
    if (format == "png") return OutputKind::Still;
    if (!format.empty()) {
        FailUsage("--format: unknown format '" + format + "' (sequence, gif, mp4, sheet, png)");
    }
    if (EndsWith(path, ".gif")) return OutputKind::Gif;
    if (EndsWith(path, ".mp4")) return OutputKind::Mp4;
    if (EndsWith(path, ".png")) {
        if (!NumberFields(path).empty()) {
            CheckNumberFields(path);
            return OutputKind::Sequence;
        }
        return single ? OutputKind::Still : OutputKind::Sheet;
    }
    FailUsage("cannot tell the output format from '" + path +
              "' (use .gif, .mp4, .png, a name with %04d for a PNG sequence, or --format)");
}

// Index 12 gives "a012.png" for "a%03d.png", "a12.png" for "a%d.png" and "a_0012.png" for "a.png".
std::string SequenceFrameName(const std::string& pattern, int64_t index) {
    const std::vector<NumberField> fields = NumberFields(pattern);
    int width = 4;
    std::string before = pattern, after;
    if (!fields.empty()) {
        before = pattern.substr(0, fields[0].at);
        after = pattern.substr(fields[0].at + fields[0].length);
        width = fields[0].width;
    } else {
        const size_t dot = pattern.rfind('.');
        const size_t slash = pattern.rfind('/');
        // A dot before the last slash belongs to a folder, not an extension: "v1.2/shot" becomes
        // "v1.2/shot_0012".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            before = pattern.substr(0, dot);
            after = pattern.substr(dot);
        }
        before += "_";
    }
    std::string number = std::to_string(index);
    // The width is a minimum, so index 12345 keeps its five digits at width 4. The test also keeps
    // the unsigned subtraction from wrapping.
    if (static_cast<int>(number.size()) < width) number.insert(0, static_cast<size_t>(width) - number.size(), '0');
    return before + number + after;
}

void OpenOutputSink(OutputSink& sink, OutputKind kind, const std::string& path,
                    const VideoSettings& video, int32_t sheetColumns, int64_t frameCount) {
    sink.kind = kind;
    sink.path = path;
    switch (kind) {
        case OutputKind::Sequence:
            // Creating frame 0's file here makes an unwritable destination fail before any frame
            // is given; later files are created as their frames arrive.
            sink.files.emplace_back(SequenceFrameName(path, 0));
            break;
        case OutputKind::Gif:
        case OutputKind::Mp4:
            // The pending file must exist first, because the encoder is handed its temporary path.
            // The sink must start with no files, or files[0] would be another one.
            sink.files.emplace_back(path);
            OpenVideoEncoder(sink.video, kind == OutputKind::Gif ? VideoFormat::Gif : VideoFormat::Mp4,
                             sink.files[0].tempPath, path, video);
            break;
        case OutputKind::Sheet:
            sink.sheetLayout = MakeSheetLayout(static_cast<int32_t>(frameCount), video.width,
                                               video.height, sheetColumns);
            sink.files.emplace_back(path);
            sink.sheet = BlankSheet(sink.sheetLayout);
            break;
        case OutputKind::Still:
            sink.files.emplace_back(path);
            break;
    }
}

int32_t OutputPasses(const OutputSink& sink) {
    return sink.kind == OutputKind::Gif ? VideoPasses(sink.video) : 1;
}

void EndOutputPass(OutputSink& sink) {
    const auto start = std::chrono::steady_clock::now();
    if (sink.kind == OutputKind::Gif) EndVideoPass(sink.video);
    // The next pass starts again at frame 0.
    sink.written = 0;
    sink.encodeSeconds += SecondsSince(start);
}

void WriteOutputFrame(OutputSink& sink, const Frame& frame, float progress) {
    const auto start = std::chrono::steady_clock::now();
    switch (sink.kind) {
        case OutputKind::Sequence:
            // Frame 0 already has its file from OpenOutputSink, so only later frames add one;
            // files.back() is then the current frame's file.
            if (sink.written > 0) sink.files.emplace_back(SequenceFrameName(sink.path, sink.written));
            WritePendingFile(sink.files.back(), EncodePng(sink.png, frame));
            break;
        case OutputKind::Gif:
        case OutputKind::Mp4:
            EncodeVideoFrame(sink.video, frame);
            break;
        case OutputKind::Sheet:
            PlaceOnSheet(sink.sheet, sink.sheetLayout, static_cast<int32_t>(sink.written), frame, progress);
            break;
        case OutputKind::Still:
            // The content is replaced on each call, so with several frames the last one stays.
            WritePendingFile(sink.files.back(), EncodePng(frame));
            break;
    }
    ++sink.written;
    sink.encodeSeconds += SecondsSince(start);
}

void FinishOutputSink(OutputSink& sink) {
    const auto start = std::chrono::steady_clock::now();
    switch (sink.kind) {
        case OutputKind::Gif:
        case OutputKind::Mp4:
            FinishVideoEncoder(sink.video);
            break;
        case OutputKind::Sheet:
            // The sheet is encoded only now, when the frames have been placed on it.
            WritePendingFile(sink.files[0], EncodePng(sink.sheet));
            break;
        case OutputKind::Sequence:
        case OutputKind::Still:
            break;
    }
    // Renaming comes last, after the encoder or the sheet has finished with the temporary file.
    CommitPendingFiles(sink.files);
    sink.encodeSeconds += SecondsSince(start);
}
