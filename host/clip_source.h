// The frames of a clip at the output's frame rate and size: a video is resampled in time
// (frames repeated or dropped by their time stamps), a picture stands still for a set time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame.h"
#include "media_reader.h"

struct ClipSource {
    MediaReader reader;
    int32_t width = 0, height = 0;  // output frame size
    double rate = 25;               // output frames a second
    // A picture: its frame and how many times it is given.
    std::shared_ptr<const Frame> still;
    int64_t stillFrames = 0;
    // A video: the frame shown now and the next decoded one, with times from the first frame.
    std::shared_ptr<const Frame> current;
    std::shared_ptr<const Frame> next;
    double currentTime = 0, nextTime = 0, firstTime = 0;
    bool started = false, ended = false;
    int64_t produced = 0;
};

// Opens the clip; a picture lasts stillSeconds (at least one frame). Fails when its size is not
// width x height and scale is not set.
void OpenClip(ClipSource& clip, const std::string& path, int32_t width, int32_t height,
              double rate, double stillSeconds, bool scale);

// The clip's next output frame, or null at its end.
std::shared_ptr<const Frame> NextClipFrame(ClipSource& clip);
