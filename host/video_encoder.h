// Animated GIF and H.264 MP4 files written with FFmpeg: the gif encoder fed through a palette
// filter (one palette for the animation, gathered in a first pass over the frames, dithered),
// and libx264 in an mp4 container.
#pragma once

#include <cstdint>
#include <string>

#include "frame.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct AVFilterGraph;
struct AVFilterContext;
struct SwsContext;

enum class VideoFormat { Gif, Mp4 };

struct VideoSettings {
    int32_t width = 0, height = 0;
    int32_t rateNum = 25, rateDen = 1;  // frames a second as a fraction
    int32_t crf = 18;                   // MP4 quality: lower is better and larger
    std::string speed = "medium";       // x264 preset
    bool interlaced = false;            // frames woven from two fields
    bool topFieldFirst = true;
};

struct VideoEncoder {
    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    VideoFormat format = VideoFormat::Mp4;
    std::string name;  // the output as the user named it, for messages
    AVFormatContext* muxer = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* padded = nullptr;  // MP4: the frame in FFmpeg's own buffer, which the converter may
                                // read past the last pixel of
    AVFrame* filtered = nullptr;
    AVPacket* packet = nullptr;
    AVFilterGraph* graph = nullptr;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    SwsContext* scaler = nullptr;
    int64_t nextPts = 0;
    int32_t pass = 0;  // a GIF's frames come twice: 0 gathers the palette, 1 encodes
    bool headerWritten = false;
    bool trailerWritten = false;
};

// Opens the encoder writing to path (the temporary file); messages name the output as name.
void OpenVideoEncoder(VideoEncoder& encoder, VideoFormat format, const std::string& path,
                      const std::string& name, const VideoSettings& settings);

// How often the frames must be given: 2 for a GIF (the palette first), else 1.
int32_t VideoPasses(const VideoEncoder& encoder);

// Adds the next frame of the current pass.
void EncodeVideoFrame(VideoEncoder& encoder, const Frame& frame);

// Ends a pass that is not the last: the same frames are given again from the first.
void EndVideoPass(VideoEncoder& encoder);

// Flushes the encoder and writes the file's trailer.
void FinishVideoEncoder(VideoEncoder& encoder);
