/*
 * Encodes a frame as the bytes of a PNG file through FFmpeg's encoder. EncodePng opens the encoder
 * on first use and keeps it, with its picture and packet, for further frames of the same size;
 * another size closes and reopens it. The overload without an encoder opens one for a single
 * picture.
 */
#include "png_encoder.h"

#include "ffmpeg_util.h"
#include "host_error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace {

[[noreturn]] void FailPng(const std::string& reason) { Fail("PNG encoding failed: " + reason); }

// The FFmpeg free functions accept null and reset the pointers, so closing twice does no harm, and
// a null codec tells EncodePng to open anew.
void ClosePngEncoder(PngEncoder& encoder) {
    av_packet_free(&encoder.packet);
    av_frame_free(&encoder.picture);
    avcodec_free_context(&encoder.codec);
}

void OpenPngEncoder(PngEncoder& encoder, int32_t width, int32_t height) {
    ClosePngEncoder(encoder);
    const AVCodec* png = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (png == nullptr) FailPng("this FFmpeg has no png encoder");
    encoder.codec = avcodec_alloc_context3(png);
    encoder.picture = av_frame_alloc();
    encoder.packet = av_packet_alloc();
    if (encoder.codec == nullptr || encoder.picture == nullptr || encoder.packet == nullptr) {
        FailPng("out of memory");
    }
    encoder.codec->width = width;
    encoder.codec->height = height;
    encoder.codec->pix_fmt = AV_PIX_FMT_RGB24;
    // A video encoder does not open without a time base; the rate has no bearing on a single
    // picture.
    encoder.codec->time_base = AVRational{1, 25};
    const int opened = avcodec_open2(encoder.codec, png, nullptr);
    if (opened < 0) {
        ClosePngEncoder(encoder);
        FailPng(AvErrorText(opened));
    }
    AVFrame* picture = encoder.picture;
    // Size and format must be set before av_frame_get_buffer, which works out the buffer from
    // them.
    picture->width = width;
    picture->height = height;
    picture->format = AV_PIX_FMT_RGB24;
    const int allocated = av_frame_get_buffer(picture, 0);
    if (allocated < 0) {
        ClosePngEncoder(encoder);
        FailPng(AvErrorText(allocated));
    }
}

}  // namespace

PngEncoder::~PngEncoder() { ClosePngEncoder(*this); }

std::vector<uint8_t> EncodePng(PngEncoder& encoder, const Frame& frame) {
    if (encoder.codec == nullptr || encoder.codec->width != frame.width ||
        encoder.codec->height != frame.height) {
        OpenPngEncoder(encoder, frame.width, frame.height);
    }
    AVFrame* picture = encoder.picture;
    // The encoder may still hold a reference to the previous picture's buffer; this gives a
    // separate one if so.
    int result = av_frame_make_writable(picture);
    if (result < 0) FailPng(AvErrorText(result));
    // Blue-green-red bottom-up rows to red-green-blue top-down rows: a byte shuffle.
    for (int32_t t = 0; t < frame.height; ++t) {
        const uint8_t* source = PictureRow(frame, t);
        // Rows may be padded, so they are linesize apart rather than 3 * width.
        uint8_t* target = picture->data[0] + static_cast<ptrdiff_t>(t) * picture->linesize[0];
        for (int32_t x = 0; x < frame.width; ++x) {
            // A pixel stored as 10, 20, 30 comes out as 30, 20, 10.
            target[3 * x] = source[3 * x + 2];
            target[3 * x + 1] = source[3 * x + 1];
            target[3 * x + 2] = source[3 * x];
        }
    }
    // The png encoder gives each frame's packet as soon as it has the frame.
    result = avcodec_send_frame(encoder.codec, picture);
    if (result < 0) FailPng(AvErrorText(result));
    std::vector<uint8_t> bytes;
    while ((result = avcodec_receive_packet(encoder.codec, encoder.packet)) == 0) {
        bytes.insert(bytes.end(), encoder.packet->data, encoder.packet->data + encoder.packet->size);
        av_packet_unref(encoder.packet);
    }
    // EAGAIN means the encoder wants another frame, the normal end here. It is not flushed, since
    // that would end the stream and prevent reuse.
    if (result != AVERROR(EAGAIN)) FailPng(AvErrorText(result));
    if (bytes.empty()) FailPng("the encoder gave no picture");
    return bytes;
}

std::vector<uint8_t> EncodePng(const Frame& frame) {
    PngEncoder encoder;
    return EncodePng(encoder, frame);
}
