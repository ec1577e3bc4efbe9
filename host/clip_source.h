// The frames of a clip at the output's frame rate and size: a video is resampled in time
// (frames repeated or dropped by their time stamps), a picture stands still for a set time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame.h"
#include "media_reader.h"

// Resampling by time alone: output frame k stands at time k / rate and shows the last source
// frame that starts no later than half an output frame after that.
struct ClipClock {
    double rate = 25;    // output frames a second
    double stated = 0;   // seconds of the last frame when it is the only one (one frame at the
                         // clip's stated rate, else one output frame)
    double currentTime = 0, nextTime = 0;  // source frame shown now and the next one
    bool hasCurrent = false, hasNext = false, ended = false;
    int64_t produced = 0;
};

// Moves the clock on to its next output frame; false at the clip's end. shift(&time) is called
// whenever the next source frame becomes the current one: it returns false at the end of the
// source, else true with the time of the source frame after it.
template <typename Shift>
bool StepClipClock(ClipClock& clock, Shift shift) {
    const double time = static_cast<double>(clock.produced) / clock.rate;
    const double reach = time + 0.5 / clock.rate;
    while (clock.hasNext && (!clock.hasCurrent || clock.nextTime <= reach)) {
        const double step = clock.nextTime - clock.currentTime;
        clock.hasCurrent = true;
        clock.currentTime = clock.nextTime;
        clock.hasNext = false;
        if (!clock.ended) {
            double nextTime = 0;
            if (shift(&nextTime)) {
                clock.hasNext = true;
                clock.nextTime = nextTime;
                continue;
            }
            clock.ended = true;
            // The last frame lasts as long as the one before it.
            clock.nextTime = clock.currentTime + (step > 0 ? step : clock.stated);
        }
    }
    if (!clock.hasNext && time >= clock.nextTime - 0.5 / clock.rate) return false;
    ++clock.produced;
    return true;
}

// What a clip will give, found from its container before any frame is decoded.
struct ClipPlan {
    int64_t sourceFrames = 0;  // frames in the file (1 for a picture)
    int64_t outputFrames = 0;  // frames at the output rate
};

// Output frames one frame of a clip may fill: a frame shown longer comes from time stamps that
// jump, and repeating it to fill the gap would make a video of mostly one picture, however
// many other frames the clip holds.
constexpr int64_t kMaxRepeatsOfAFrame = 1000;

// Reads the clip's packets (no decoding) and counts the frames it gives at rate; a picture
// gives stillSeconds at rate. Fails when the clip holds no frames or one of its frames would
// fill more than kMaxRepeatsOfAFrame output frames.
ClipPlan PlanClip(const std::string& path, double rate, double stillSeconds);

struct ClipSource {
    MediaReader reader;
    int32_t width = 0, height = 0;  // output frame size
    // A picture: its frame and how many times it is given.
    std::shared_ptr<const Frame> still;
    int64_t stillFrames = 0;
    // A video: the frame shown now and the next decoded one, and their times.
    std::shared_ptr<const Frame> current;
    std::shared_ptr<const Frame> next;
    double firstTime = 0;
    bool started = false;
    ClipClock clock;
};

// Opens the clip; a picture lasts stillSeconds (at least one frame). Fails when its size is not
// width x height and scale is not set.
void OpenClip(ClipSource& clip, const std::string& path, int32_t width, int32_t height,
              double rate, double stillSeconds, bool scale);

// The clip's next output frame, or null at its end.
std::shared_ptr<const Frame> NextClipFrame(ClipSource& clip);
