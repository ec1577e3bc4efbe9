#include "png_encoder.h"

#include "ffmpeg_util.h"
#include "host_error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace {

struct PngCodec {
    ~PngCodec() {
        av_packet_free(&packet);
        av_frame_free(&picture);
        avcodec_free_context(&codec);
    }
    AVCodecContext* codec = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
};

[[noreturn]] void FailPng(const std::string& reason) { Fail("PNG encoding failed: " + reason); }

}  // namespace

std::vector<uint8_t> EncodePng(const Frame& frame) {
    const AVCodec* png = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (png == nullptr) FailPng("this FFmpeg has no png encoder");
    PngCodec state;
    state.codec = avcodec_alloc_context3(png);
    state.picture = av_frame_alloc();
    state.packet = av_packet_alloc();
    if (state.codec == nullptr || state.picture == nullptr || state.packet == nullptr) {
        FailPng("out of memory");
    }
    state.codec->width = frame.width;
    state.codec->height = frame.height;
    state.codec->pix_fmt = AV_PIX_FMT_RGB24;
    state.codec->time_base = AVRational{1, 25};
    int result = avcodec_open2(state.codec, png, nullptr);
    if (result < 0) FailPng(AvErrorText(result));

    AVFrame* picture = state.picture;
    picture->width = frame.width;
    picture->height = frame.height;
    picture->format = AV_PIX_FMT_RGB24;
    result = av_frame_get_buffer(picture, 0);
    if (result < 0) FailPng(AvErrorText(result));
    // Blue-green-red bottom-up rows to red-green-blue top-down rows: a byte shuffle.
    for (int32_t t = 0; t < frame.height; ++t) {
        const uint8_t* source = PictureRow(frame, t);
        uint8_t* target = picture->data[0] + static_cast<ptrdiff_t>(t) * picture->linesize[0];
        for (int32_t x = 0; x < frame.width; ++x) {
            target[3 * x] = source[3 * x + 2];
            target[3 * x + 1] = source[3 * x + 1];
            target[3 * x + 2] = source[3 * x];
        }
    }
    result = avcodec_send_frame(state.codec, picture);
    if (result >= 0) result = avcodec_send_frame(state.codec, nullptr);
    if (result < 0) FailPng(AvErrorText(result));
    std::vector<uint8_t> bytes;
    while ((result = avcodec_receive_packet(state.codec, state.packet)) == 0) {
        bytes.insert(bytes.end(), state.packet->data, state.packet->data + state.packet->size);
        av_packet_unref(state.packet);
    }
    if (result != AVERROR_EOF) FailPng(AvErrorText(result));
    return bytes;
}
