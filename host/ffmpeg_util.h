// Small helpers shared by the FFmpeg readers and writers.
#pragma once

#include <string>

extern "C" {
#include <libavutil/error.h>
}

// FFmpeg's text for an error code.
inline std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return text;
}

// Quiets FFmpeg's own logging unless verbose: the host reports failures itself, in one line.
void SetFfmpegLogging(bool verbose);
