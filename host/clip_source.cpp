/*
 * Turns a video or a picture into frames at a set rate and size. PlanClip counts the output frames
 * from packet time stamps alone, while OpenClip and NextClipFrame decode; for a video both ways
 * drive StepClipClock, so they follow one timing rule. OpenClip comes first and decodes one frame
 * ahead into clip.next, and NextClipFrame moves that frame to clip.current whenever the clock asks
 * for it. A picture is decoded once and handed out repeatedly.
 */
#include "clip_source.h"

#include <algorithm>
#include <cmath>

#include "host_error.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// Decodes the next video frame into clip.next with its time from the first frame in *time;
// false at the end of the stream.
bool DecodeNext(ClipSource& clip, double* time) {
    Frame frame;
    double seconds = 0;
    if (!ReadMediaFrame(clip.reader, clip.width, clip.height, &frame, &seconds)) return false;
    // The first decoded frame sets the zero of the clip's time, as PacketTimes does by subtracting
    // its earliest stamp.
    if (!clip.started) {
        clip.firstTime = seconds;
        clip.started = true;
    }
    clip.next = std::make_shared<const Frame>(std::move(frame));
    *time = seconds - clip.firstTime;
    return true;
}

// At least one frame, however short the time: 0.01 s at 25 frames a second rounds to 0 and becomes
// 1.
int64_t StillFrames(double stillSeconds, double rate) {
    return std::max<int64_t>(1, std::llround(stillSeconds * rate));
}

// A reader without a stated rate counts as showing each frame for one output frame.
double StatedFrameSeconds(const MediaReader& reader, double rate) {
    return reader.frameRate > 0 ? 1.0 / reader.frameRate : 1.0 / rate;
}

// The presentation times of the video stream's packets, in order, from the first.
std::vector<double> PacketTimes(MediaReader& reader) {
    const AVStream* stream = reader.format->streams[reader.stream];
    std::vector<double> times;
    AVPacket* packet = reader.packet;
    // This reads to the end of the stream, so PlanClip opens a reader of its own for it.
    while (av_read_frame(reader.format, packet) >= 0) {
        // A packet marked to be discarded (past the end of an edit list) gives no picture.
        if (packet->stream_index == reader.stream && (packet->flags & AV_PKT_FLAG_DISCARD) == 0) {
            const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            // Without any stamp, the packet is placed by how many came before it.
            times.push_back(stamp != AV_NOPTS_VALUE
                                ? static_cast<double>(stamp) * av_q2d(stream->time_base)
                                : static_cast<double>(times.size()) * StatedFrameSeconds(reader, 25));
        }
        av_packet_unref(packet);
    }
    // Packets come in decoding order, which can differ from display order: stamps 0, 3, 1, 2 must
    // become 0, 1, 2, 3 before gaps are measured.
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        const double first = times.front();
        for (double& time : times) time -= first;
    }
    return times;
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f s", seconds);
    return text;
}

// Fails when one frame of the clip would fill more than kMaxRepeatsOfAFrame output frames:
// a jump in its time stamps, or a frame shown for long by the clip's stated rate.
void CheckFrameDurations(const std::string& path, const std::vector<double>& times, double stated,
                         double rate) {
    constexpr char kAdvice[] = "; give the clip again with even time stamps";
    const std::string most = std::to_string(kMaxRepeatsOfAFrame) + " output frames of one frame";
    for (size_t i = 1; i < times.size(); ++i) {
        const double gap = times[i] - times[i - 1];
        // At 25 output frames a second a gap of exactly 40 s still passes, as it fills 1000
        // frames.
        if (gap * rate > kMaxRepeatsOfAFrame) {
            Fail(path + " jumps " + Seconds(gap) + " from frame " + std::to_string(i - 1) + " to frame " +
                 std::to_string(i) + " (at " + Seconds(times[i - 1]) + "): more than " + most + kAdvice);
        }
    }
    // The last frame lasts as long as the one before it, or one frame at the stated rate.
    const double last = times.size() > 1 ? times.back() - times[times.size() - 2] : 0;
    // A positive last gap was already checked in the loop; the stated duration matters only for a
    // single frame or when the last two stamps are equal.
    if (last <= 0 && stated * rate > kMaxRepeatsOfAFrame) {
        Fail(path + " holds " + std::to_string(times.size()) + (times.size() == 1 ? " frame" : " frames") +
             " in " + Seconds(times.back()) + " and its stated frame rate shows the last for " +
             Seconds(stated) + ": more than " + most + kAdvice);
    }
}

}  // namespace

ClipPlan PlanClip(const std::string& path, double rate, double stillSeconds) {
    MediaReader reader;
    OpenMedia(reader, path);
    ClipPlan plan;
    if (reader.isPicture) {
        plan.sourceFrames = 1;
        plan.outputFrames = StillFrames(stillSeconds, rate);
        return plan;
    }
    const std::vector<double> times = PacketTimes(reader);
    if (times.empty()) Fail("cannot read " + path + ": no frames in it");
    plan.sourceFrames = static_cast<int64_t>(times.size());
    ClipClock clock;
    clock.rate = rate;
    clock.stated = StatedFrameSeconds(reader, rate);
    // nextTime stays at 0, which is the first entry of times.
    clock.hasNext = true;
    CheckFrameDurations(path, times, clock.stated, rate);
    size_t shown = 0;
    // Frames at 0 and 0.04 s, with a rate of 50, give 4 output frames: each is shown twice, the
    // second because it lasts as long as the gap before it.
    while (StepClipClock(clock, [&](double* time) {
               if (++shown >= times.size()) return false;
               *time = times[shown];
               return true;
           })) {
        ++plan.outputFrames;
    }
    return plan;
}

// clip must be newly made, since its start time and clock counts are not reset here.
void OpenClip(ClipSource& clip, const std::string& path, int32_t width, int32_t height,
              double rate, double stillSeconds, bool scale) {
    OpenMedia(clip.reader, path);
    clip.width = width;
    clip.height = height;
    clip.clock.rate = rate;
    clip.clock.stated = StatedFrameSeconds(clip.reader, rate);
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
        clip.stillFrames = StillFrames(stillSeconds, rate);
        return;
    }
    // The first frame is decoded here so that the clock has a next frame to start from; with
    // hasNext false, the first step would report the end at once.
    if (!DecodeNext(clip, &clip.clock.nextTime)) Fail("cannot read " + path + ": no frames in it");
    clip.clock.hasNext = true;
}

// Repeated output frames share one Frame, and after the end each further call gives null again.
std::shared_ptr<const Frame> NextClipFrame(ClipSource& clip) {
    if (clip.still) {
        if (clip.clock.produced >= clip.stillFrames) return nullptr;
        ++clip.clock.produced;
        return clip.still;
    }
    // One step may shift several times when the source is faster than the output, and the frames
    // passed over are dropped.
    const bool more = StepClipClock(clip.clock, [&](double* time) {
        // The waiting frame is moved out before DecodeNext replaces it. At the end of the stream
        // next stays null and current keeps the last frame, which the clock goes on showing for
        // its duration.
        clip.current = std::move(clip.next);
        clip.next = nullptr;
        return DecodeNext(clip, time);
    });
    // current still holds the last frame at the end, so the clock's answer decides.
    return more ? clip.current : nullptr;
}
