/*
 * Decodes pictures and video through FFmpeg and converts each frame to bottom-up BGR. OpenMedia
 * must succeed first: it finds the video stream, notes its size and rate, and opens the decoder.
 * ReadMediaFrame then alternates between taking frames from the decoder and feeding it packets,
 * with the position kept in the reader between calls. Failures throw, and the reader's destructor
 * releases whatever had been opened by then.
 */
#include "media_reader.h"

#include <cstring>

#include "ffmpeg_util.h"
#include "host_error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

// Uses reader.path, which OpenMedia therefore sets before anything can fail.
[[noreturn]] void FailRead(const MediaReader& reader, const std::string& reason) {
    Fail("cannot read " + reader.path + ": " + reason);
}

// Recognises FFmpeg's still-picture demuxers, such as image2 and png_pipe. The length test keeps
// size() - 5 from wrapping round on short names; for png_pipe the comparison starts at index 3.
bool IsPictureFormat(const char* name) {
    const std::string format = name;
    return format == "image2" ||
           (format.size() > 5 && format.compare(format.size() - 5, 5, "_pipe") == 0);
}

// The decoded frame's pixel format with the deprecated full-range aliases replaced, and
// whether its samples use the full range.
AVPixelFormat PlainFormat(AVPixelFormat format, int colorRange, bool* fullRange) {
    *fullRange = colorRange == AVCOL_RANGE_JPEG;
    // The YUVJ formats differ from their plain twins only in implying full range, so the flag
    // carries that over whatever colorRange says.
    switch (format) {
        case AV_PIX_FMT_YUVJ420P: *fullRange = true; return AV_PIX_FMT_YUV420P;
        case AV_PIX_FMT_YUVJ422P: *fullRange = true; return AV_PIX_FMT_YUV422P;
        case AV_PIX_FMT_YUVJ444P: *fullRange = true; return AV_PIX_FMT_YUV444P;
        case AV_PIX_FMT_YUVJ440P: *fullRange = true; return AV_PIX_FMT_YUV440P;
        default: return format;
    }
}

void ConvertDecoded(MediaReader& reader, int32_t width, int32_t height, Frame* out) {
    const AVFrame* source = reader.decoded;
    bool fullRange = false;
    const AVPixelFormat format =
        PlainFormat(static_cast<AVPixelFormat>(source->format), source->color_range, &fullRange);
    const bool scaled = source->width != width || source->height != height;
    // Bicubic filtering is used only when the size changes; at equal size the cheaper point mode
    // is enough.
    const int flags = (scaled ? SWS_BICUBIC : SWS_POINT) | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT |
                      SWS_FULL_CHR_H_INP;
    // The call reuses the old context if nothing changed, and otherwise frees it and returns
    // another. The result must go back into reader.scaler, or the reader would keep a stale
    // pointer.
    reader.scaler = sws_getCachedContext(reader.scaler, source->width, source->height, format,
                                         width, height, AV_PIX_FMT_BGR24, flags, nullptr,
                                         nullptr, nullptr);
    if (reader.scaler == nullptr) {
        FailRead(reader, std::string("cannot convert pixel format ") +
                             (av_get_pix_fmt_name(format) ? av_get_pix_fmt_name(format) : "?"));
    }
    // Only frames tagged BT.709 get its matrix; untagged ones and all others take the library's
    // default.
    const int coefficients =
        source->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    const int* table = sws_getCoefficients(coefficients);
    // The source range follows the decoded frame while the output is always full range. Brightness
    // 0 and 1 << 16, which is 1.0 in 16.16 fixed point, for contrast and saturation leave the
    // picture unadjusted.
    sws_setColorspaceDetails(reader.scaler, table, fullRange ? 1 : 0, table, 1, 0, 1 << 16,
                             1 << 16);
    *out = MakeFrame(width, height);
    // Writing from the last stored row upward with a negative stride turns the top-down
    // decoded picture into bottom-up rows.
    uint8_t* target[4] = {StoredRow(*out, height - 1), nullptr, nullptr, nullptr};
    // With height 1080, the top line goes to stored row 1079, the next to 1078, and the last to
    // row 0.
    const int targetStride[4] = {-out->stride, 0, 0, 0};
    sws_scale(reader.scaler, source->data, source->linesize, 0, source->height, target,
              targetStride);
}

// A JPEG picture ends with the end-of-image marker after its last scan (entropy-coded data
// never holds 0xFF 0xD9); without it the file was cut short and the decoder fills the missing
// part with flat colour.
bool JpegCutShort(const uint8_t* data, int size) {
    // The last scan counts because a progressive JPEG has several, and an embedded thumbnail may
    // bring its own scan and end marker earlier in the data.
    int lastScan = -1;
    for (int i = 0; i + 1 < size; ++i) {
        if (data[i] == 0xFF && data[i + 1] == 0xDA) lastScan = i;
    }
    if (lastScan < 0) return true;
    // Starts just past the two bytes of the scan marker; i + 1 < size keeps the second byte within
    // the data.
    for (int i = lastScan + 2; i + 1 < size; ++i) {
        if (data[i] == 0xFF && data[i + 1] == 0xD9) return false;
    }
    return true;
}

void WarnIfCutShort(MediaReader& reader, const AVPacket& packet) {
    // One warning per reader, so a long clip of damaged frames does not repeat it.
    if (reader.warnedCutShort || reader.decoder->codec_id != AV_CODEC_ID_MJPEG) return;
    if (!JpegCutShort(packet.data, packet.size)) return;
    reader.warnedCutShort = true;
    Warn(reader.path + " is cut short (its JPEG data ends early); the missing part shows in flat colour");
}

}  // namespace

MediaReader::~MediaReader() {
    // These calls accept null, so a reader whose opening failed halfway is cleaned up the same way
    // as a complete one.
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&decoded);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
}

void OpenMedia(MediaReader& reader, const std::string& path) {
    reader.path = path;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "pattern_type", "none", 0);  // a '%' in a name is no pattern
    const int opened = avformat_open_input(&reader.format, path.c_str(), nullptr, &options);
    // FFmpeg leaves unused options in the dictionary, so it is freed whether or not the open
    // succeeded.
    av_dict_free(&options);
    if (opened < 0) FailRead(reader, AvErrorText(opened));
    if (avformat_find_stream_info(reader.format, nullptr) < 0) FailRead(reader, "unknown format");
    const AVCodec* codec = nullptr;
    reader.stream = av_find_best_stream(reader.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (reader.stream < 0 || codec == nullptr) FailRead(reader, "no picture or video in it");
    reader.hasAudio =
        av_find_best_stream(reader.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    const AVStream* stream = reader.format->streams[reader.stream];
    reader.isPicture = IsPictureFormat(reader.format->iformat->name);
    // The average rate is preferred, with r_frame_rate as the fallback. If neither is usable,
    // frameRate stays 0, which later code takes as unknown.
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate
                                                           : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        reader.frameRate = av_q2d(rate);
        reader.rateNum = rate.num;
        reader.rateDen = rate.den;
    }
    reader.decoder = avcodec_alloc_context3(codec);
    // Stored in the reader straight away, so a throw further down still releases them.
    reader.decoded = av_frame_alloc();
    reader.packet = av_packet_alloc();
    if (reader.decoder == nullptr || reader.decoded == nullptr || reader.packet == nullptr) {
        FailRead(reader, "out of memory");
    }
    if (avcodec_parameters_to_context(reader.decoder, stream->codecpar) < 0 ||
        avcodec_open2(reader.decoder, codec, nullptr) < 0) {
        FailRead(reader, std::string("cannot decode ") + codec->name);
    }
    reader.width = reader.decoder->width;
    reader.height = reader.decoder->height;
    if (reader.width <= 0 || reader.height <= 0) FailRead(reader, "no picture size");
}

bool ReadMediaFrame(MediaReader& reader, int32_t width, int32_t height, Frame* out,
                    double* seconds) {
    for (;;) {
        // Asks for a finished frame before reading more, as one packet may yield several frames or
        // none yet.
        const int received = avcodec_receive_frame(reader.decoder, reader.decoded);
        if (received == 0) {
            const AVStream* stream = reader.format->streams[reader.stream];
            const int64_t stamp = reader.decoded->best_effort_timestamp;
            // Times count from the stream's start: with a time base of 1/90000, start 9000 and
            // stamp 12600 give 3600 / 90000 = 0.04 seconds. Without a stamp the frame count stands
            // in, so frame 50 at 25 a second is at 2 seconds.
            const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
            if (stamp != AV_NOPTS_VALUE) {
                *seconds = static_cast<double>(stamp - start) * av_q2d(stream->time_base);
            } else {
                *seconds = reader.frameRate > 0 ? reader.framesRead / reader.frameRate : 0;
            }
            ConvertDecoded(reader, width, height, out);
            av_frame_unref(reader.decoded);
            ++reader.framesRead;
            return true;
        }
        if (received == AVERROR_EOF) return false;
        // EAGAIN only means the decoder wants more input; any other error ends the read.
        if (received != AVERROR(EAGAIN)) FailRead(reader, AvErrorText(received));
        const int read = av_read_frame(reader.format, reader.packet);
        if (read < 0) {
            if (read != AVERROR_EOF) FailRead(reader, AvErrorText(read));
            if (reader.draining) return false;
            // The null packet tells the decoder that no input follows, so the frames it still
            // holds back come out on the next rounds until it reports the end.
            reader.draining = true;
            avcodec_send_packet(reader.decoder, nullptr);
            continue;
        }
        // Packets of other streams, such as sound, are dropped unread.
        if (reader.packet->stream_index == reader.stream) {
            WarnIfCutShort(reader, *reader.packet);
            const int sent = avcodec_send_packet(reader.decoder, reader.packet);
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                av_packet_unref(reader.packet);
                FailRead(reader, AvErrorText(sent));
            }
        }
        av_packet_unref(reader.packet);
    }
}

// A width or height of zero or less means the picture's own, each on its own: 640 x 0 keeps the
// source height and so may change the proportions.
Frame LoadPictureAt(const std::string& path, int32_t width, int32_t height) {
    MediaReader reader;
    OpenMedia(reader, path);
    Frame frame;
    double seconds = 0;
    if (!ReadMediaFrame(reader, width > 0 ? width : reader.width,
                        height > 0 ? height : reader.height, &frame, &seconds)) {
        FailRead(reader, "no picture in it");
    }
    return frame;
}

Frame LoadPicture(const std::string& path) { return LoadPictureAt(path, 0, 0); }
