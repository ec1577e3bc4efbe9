#include "clip_source.h"

#include <cmath>

#include "host_error.h"

namespace {

// Decodes the next video frame into clip.next; false at the end of the stream.
bool DecodeNext(ClipSource& clip) {
    Frame frame;
    double seconds = 0;
    if (!ReadMediaFrame(clip.reader, clip.width, clip.height, &frame, &seconds)) return false;
    if (!clip.started) {
        clip.firstTime = seconds;
        clip.started = true;
    }
    clip.next = std::make_shared<const Frame>(std::move(frame));
    clip.nextTime = seconds - clip.firstTime;
    return true;
}

}  // namespace

void OpenClip(ClipSource& clip, const std::string& path, int32_t width, int32_t height,
              double rate, double stillSeconds, bool scale) {
    OpenMedia(clip.reader, path);
    clip.width = width;
    clip.height = height;
    clip.rate = rate;
    if ((clip.reader.width != width || clip.reader.height != height) && !scale) {
        Fail(path + " is " + std::to_string(clip.reader.width) + "x" +
             std::to_string(clip.reader.height) + " but the output is " + std::to_string(width) +
             "x" + std::to_string(height) + " (use --scale to fit it)");
    }
    if (clip.reader.isPicture) {
        Frame frame;
        double seconds = 0;
        if (!ReadMediaFrame(clip.reader, width, height, &frame, &seconds)) {
            Fail("cannot read " + path + ": no picture in it");
        }
        clip.still = std::make_shared<const Frame>(std::move(frame));
        clip.stillFrames = std::max<int64_t>(1, std::llround(stillSeconds * rate));
        return;
    }
    if (!DecodeNext(clip)) Fail("cannot read " + path + ": no frames in it");
}

std::shared_ptr<const Frame> NextClipFrame(ClipSource& clip) {
    if (clip.still) {
        if (clip.produced >= clip.stillFrames) return nullptr;
        ++clip.produced;
        return clip.still;
    }
    // Output frame k stands at time k / rate; it shows the last source frame that starts no
    // later than half an output frame after that.
    const double time = static_cast<double>(clip.produced) / clip.rate;
    const double reach = time + 0.5 / clip.rate;
    while (clip.next && (!clip.current || clip.nextTime <= reach)) {
        const double step = clip.nextTime - clip.currentTime;
        clip.current = clip.next;
        clip.currentTime = clip.nextTime;
        clip.next = nullptr;
        if (!clip.ended && !DecodeNext(clip)) {
            clip.ended = true;
            // The last frame lasts as long as the one before it (one frame at the stated rate
            // when there was none).
            const double stated = clip.reader.frameRate > 0 ? 1.0 / clip.reader.frameRate : 1.0 / clip.rate;
            clip.nextTime = clip.currentTime + (step > 0 ? step : stated);
        }
    }
    if (!clip.next && time >= clip.nextTime - 0.5 / clip.rate) return nullptr;
    ++clip.produced;
    return clip.current;
}
