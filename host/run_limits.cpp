#include "run_limits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "contact_sheet.h"
#include "core/frame_request.h"
#include "host_error.h"
#include "pool/frame_pool.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace {

// H.264's largest frame (level 6.2): 139264 macroblocks of 16 x 16 pixels, e.g. 8192x4320;
// x264 takes no side longer than 16384 pixels.
constexpr int64_t kMaxMacroblocks = 139264;
constexpr int32_t kMaxX264Side = 16384;

// Frames a run holds besides those in flight: the two pictures (or the two clips' current and
// next frames), the encoder's own copy and its converted frame.
constexpr int64_t kFramesHeld = 6;

std::string SizeText(int64_t width, int64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string Megabytes(int64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB"; }

// Fails naming the output when FFmpeg cannot hold a picture of width x height; subject names
// the pictures ("16384x16384 frames are").
void CheckPictureSize(const std::string& output, const std::string& subject, int64_t width,
                      int64_t height) {
    if (width > INT32_MAX || height > INT32_MAX ||
        av_image_check_size(static_cast<unsigned>(width), static_cast<unsigned>(height), 0, nullptr) < 0) {
        Fail("cannot write " + output + ": " + subject +
             " larger than FFmpeg takes (about 268 million pixels with its padding)");
    }
}

}  // namespace

int64_t UsableMemory() {
    int64_t bytes = static_cast<int64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    if (bytes <= 0) bytes = INT64_MAX;
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            bytes = std::min(bytes, static_cast<int64_t>(limit.rlim_cur));
        }
    }
    return bytes;
}

RunLimits PlanRunLimits(OutputKind kind, const std::string& output, int32_t width, int32_t height,
                        int32_t threadOption, int64_t sheetFrames, int32_t sheetColumns) {
    CheckPictureSize(output, SizeText(width, height) + " frames are", width, height);
    int64_t sheetBytes = 0;
    if (kind == OutputKind::Mp4) {
        const int64_t macroblocks = static_cast<int64_t>((width + 15) / 16) * ((height + 15) / 16);
        if (width > kMaxX264Side || height > kMaxX264Side) {
            Fail("cannot write " + output + ": H.264 frames (x264) are at most " +
                 std::to_string(kMaxX264Side) + " pixels wide and high; the frames are " +
                 SizeText(width, height));
        }
        if (macroblocks > kMaxMacroblocks) {
            Fail("cannot write " + output + ": H.264 frames hold at most " +
                 std::to_string(kMaxMacroblocks) + " macroblocks (e.g. 8192x4320); " +
                 SizeText(width, height) + " needs " + std::to_string(macroblocks));
        }
    }
    if (kind == OutputKind::Sheet) {
        const SheetLayout layout =
            MakeSheetLayout(static_cast<int32_t>(std::min<int64_t>(sheetFrames, INT32_MAX)), width, height,
                            sheetColumns);
        CheckPictureSize(output,
                         "the contact sheet of " + std::to_string(sheetFrames) + " frames (" +
                             SizeText(layout.width, layout.height) + ") is",
                         layout.width, layout.height);
        // The sheet, its copy for the PNG encoder and the encoded picture.
        sheetBytes = 3 * static_cast<int64_t>(FrameStride(static_cast<int32_t>(layout.width))) * layout.height;
    }

    const int64_t frameBytes = static_cast<int64_t>(FrameStride(width)) * height;
    const int64_t memory = UsableMemory();
    const int64_t least = (kFramesHeld + 1) * frameBytes + sheetBytes;
    if (least > memory) {
        Fail("cannot write " + output + ": " + SizeText(width, height) + " frames take " +
             Megabytes(frameBytes) + " each and a run holds at least " + Megabytes(least) +
             ", more than the " + Megabytes(memory) + " of memory here");
    }

    RunLimits limits{};
    const int32_t cores = UsableProcessors();
    limits.threads = threadOption > 0 ? threadOption : cores;
    if (limits.threads > kMaxThreadsPerCore * cores) {
        limits.threads = kMaxThreadsPerCore * cores;
        Warn("--threads " + std::to_string(threadOption) + " is more than " +
             std::to_string(kMaxThreadsPerCore) + " a core; using " + std::to_string(limits.threads));
    }
    // A frame in flight holds its output and, with fields, the fields it is made of.
    const int64_t budget = std::max<int64_t>(0, memory / 4 - least);
    limits.framesInFlight =
        std::max<int64_t>(1, std::min<int64_t>(2 * limits.threads, budget / (2 * frameBytes)));
    limits.threads = static_cast<int32_t>(std::min<int64_t>(limits.threads, limits.framesInFlight));
    return limits;
}
