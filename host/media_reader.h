// Reads pictures and video clips with FFmpeg and turns their frames into the editor's frame
// layout (bottom-up 24-bit BGR), scaled to a requested size when asked.
#pragma once

#include <cstdint>
#include <string>

#include "frame.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

struct MediaReader {
    MediaReader() = default;
    ~MediaReader();
    MediaReader(const MediaReader&) = delete;
    MediaReader& operator=(const MediaReader&) = delete;

    std::string path;
    int32_t width = 0, height = 0;  // of the source frames
    bool isPicture = false;         // a still picture format rather than a video
    bool hasAudio = false;
    double frameRate = 0;           // frames a second as the file states it; 0 when unknown
    int32_t rateNum = 0, rateDen = 1;  // the same as a fraction

    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    AVFrame* decoded = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    int64_t framesRead = 0;
    bool draining = false;
    bool warnedCutShort = false;  // a JPEG cut short was reported
};

// Opens the file's best video stream; fails naming the file.
void OpenMedia(MediaReader& reader, const std::string& path);

// Decodes the next frame into out at width x height (scaled if the source differs); seconds
// gets its time from the start of the stream. False at the end of the stream. Warns once on
// stderr when a JPEG picture is cut short.
bool ReadMediaFrame(MediaReader& reader, int32_t width, int32_t height, Frame* out,
                    double* seconds);

// The first frame of a picture file at its own size.
Frame LoadPicture(const std::string& path);

// The first frame of a picture file, scaled to width x height.
Frame LoadPictureAt(const std::string& path, int32_t width, int32_t height);
