#include "video_encoder.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>

#include "ffmpeg_util.h"
#include "host_error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

// One palette for the whole animation, made from all its frames, with ordered dithering: a
// pixel that does not change keeps its palette entry, so each frame stores only the rectangle
// that changed (a fifth of the size of a palette per frame). The palette is known only after
// the last frame, so the frames are given twice: a first pass gathers their colours, a second
// maps them to the palette and encodes them. Frames are computed from scratch each time, so
// both passes see the same pixels, and no frame is held.
constexpr char kGifPaletteFilter[] = "palettegen=stats_mode=full";
constexpr char kGifMapFilter[] =
    "[in][palette]paletteuse=dither=bayer:bayer_scale=3:diff_mode=rectangle";

[[noreturn]] void FailVideo(const VideoEncoder& encoder, const std::string& reason) {
    Fail("cannot write " + encoder.name + ": " + reason);
}

void Check(const VideoEncoder& encoder, int result) {
    if (result < 0) FailVideo(encoder, AvErrorText(result));
}

// The last line a library printed, without its "x264 [error]: " prefix, else FFmpeg's text
// for the error code.
std::string LibraryReason(const std::string& said, int code) {
    std::string line = said.substr(0, said.find_last_not_of("\r\n") + 1);
    line = line.substr(line.find_last_of('\n') + 1);
    const size_t prefix = line.find("]: ");
    if (prefix != std::string::npos && line.compare(0, 5, "x264 ") == 0) {
        line = "x264: " + line.substr(prefix + 3);
    }
    return line.empty() ? AvErrorText(code) : line;
}

void WritePackets(VideoEncoder& encoder) {
    for (;;) {
        const int received = avcodec_receive_packet(encoder.codec, encoder.packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
        Check(encoder, received);
        av_packet_rescale_ts(encoder.packet, encoder.codec->time_base, encoder.stream->time_base);
        encoder.packet->stream_index = encoder.stream->index;
        Check(encoder, av_interleaved_write_frame(encoder.muxer, encoder.packet));
    }
}

void SendToCodec(VideoEncoder& encoder, AVFrame* frame) {
    Check(encoder, avcodec_send_frame(encoder.codec, frame));
    WritePackets(encoder);
}

// Passes every frame the palette mapping has ready on to the gif encoder.
void DrainFilter(VideoEncoder& encoder) {
    for (;;) {
        const int received = av_buffersink_get_frame(encoder.sink, encoder.filtered);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
        Check(encoder, received);
        encoder.filtered->pict_type = AV_PICTURE_TYPE_NONE;
        SendToCodec(encoder, encoder.filtered);
        av_frame_unref(encoder.filtered);
    }
}

AVFilterContext* AddBufferSource(VideoEncoder& encoder, const char* name, int32_t width,
                                 int32_t height, int format, AVRational timeBase) {
    const char* formatName = av_get_pix_fmt_name(static_cast<AVPixelFormat>(format));
    const std::string args = "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
                             ":pix_fmt=" + (formatName ? formatName : "?") + ":time_base=" +
                             std::to_string(timeBase.num) + "/" + std::to_string(timeBase.den) +
                             ":pixel_aspect=1/1";
    AVFilterContext* source = nullptr;
    Check(encoder, avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), name,
                                                args.c_str(), nullptr, encoder.graph));
    return source;
}

// A new graph from the named sources (in order) through filter to encoder.sink.
void ConnectGraph(VideoEncoder& encoder, const char* filter,
                  std::initializer_list<std::pair<const char*, AVFilterContext*>> sources) {
    AVFilterInOut* outputs = nullptr;
    for (auto it = std::rbegin(sources); it != std::rend(sources); ++it) {
        AVFilterInOut* output = avfilter_inout_alloc();
        if (output == nullptr) FailVideo(encoder, "out of memory");
        output->name = av_strdup(it->first);
        output->filter_ctx = it->second;
        output->next = outputs;
        outputs = output;
    }
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (inputs == nullptr) FailVideo(encoder, "out of memory");
    inputs->name = av_strdup("out");
    inputs->filter_ctx = encoder.sink;
    const int parsed = avfilter_graph_parse_ptr(encoder.graph, filter, &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    Check(encoder, parsed);
    Check(encoder, avfilter_graph_config(encoder.graph, nullptr));
}

void NewGraph(VideoEncoder& encoder) {
    avfilter_graph_free(&encoder.graph);
    encoder.graph = avfilter_graph_alloc();
    if (encoder.graph == nullptr) FailVideo(encoder, "out of memory");
    Check(encoder, avfilter_graph_create_filter(&encoder.sink, avfilter_get_by_name("buffersink"),
                                                "out", nullptr, nullptr, encoder.graph));
}

// The first pass: frames in, one palette out at the end.
void OpenPaletteFilter(VideoEncoder& encoder, const VideoSettings& settings) {
    NewGraph(encoder);
    encoder.source = AddBufferSource(encoder, "in", settings.width, settings.height, AV_PIX_FMT_BGR24,
                                     AVRational{settings.rateDen, settings.rateNum});
    ConnectGraph(encoder, kGifPaletteFilter, {{"in", encoder.source}});
}

// The second pass: the palette of the first, then the frames mapped to it.
void OpenMapFilter(VideoEncoder& encoder, AVFrame* palette) {
    NewGraph(encoder);
    encoder.source = AddBufferSource(encoder, "in", encoder.codec->width, encoder.codec->height,
                                     AV_PIX_FMT_BGR24, encoder.codec->time_base);
    AVFilterContext* paletteSource = AddBufferSource(encoder, "palette", palette->width, palette->height,
                                                     palette->format, AVRational{1, 1});
    ConnectGraph(encoder, kGifMapFilter, {{"in", encoder.source}, {"palette", paletteSource}});
    palette->pts = 0;
    Check(encoder, av_buffersrc_add_frame(paletteSource, palette));
    Check(encoder, av_buffersrc_add_frame(paletteSource, nullptr));
}

void OpenCodec(VideoEncoder& encoder, const VideoSettings& settings) {
    const bool gif = encoder.format == VideoFormat::Gif;
    const AVCodec* codec = gif ? avcodec_find_encoder(AV_CODEC_ID_GIF)
                               : avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) {
        FailVideo(encoder, gif ? "this FFmpeg has no gif encoder"
                               : "this FFmpeg has no libx264 encoder (H.264)");
    }
    encoder.codec = avcodec_alloc_context3(codec);
    if (encoder.codec == nullptr) FailVideo(encoder, "out of memory");
    AVCodecContext* context = encoder.codec;
    context->width = settings.width;
    context->height = settings.height;
    context->time_base = AVRational{settings.rateDen, settings.rateNum};
    context->framerate = AVRational{settings.rateNum, settings.rateDen};
    context->sample_aspect_ratio = AVRational{1, 1};
    if (gif) {
        context->pix_fmt = AV_PIX_FMT_PAL8;
    } else {
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        context->color_range = AVCOL_RANGE_MPEG;
        context->colorspace = AVCOL_SPC_BT709;
        context->color_primaries = AVCOL_PRI_BT709;
        context->color_trc = AVCOL_TRC_BT709;
        if (settings.interlaced) {
            // Encoded as interlaced, so the fields are kept apart and players know the order.
            context->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
            context->field_order = settings.topFieldFirst ? AV_FIELD_TT : AV_FIELD_BB;
        }
        av_opt_set(context->priv_data, "preset", settings.speed.c_str(), 0);
        av_opt_set(context->priv_data, "crf", std::to_string(settings.crf).c_str(), 0);
    }
    if (encoder.muxer->oformat->flags & AVFMT_GLOBALHEADER) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // x264 prints why it cannot start (a failed allocation) itself: that line becomes the
    // reason of the host's own, rather than FFmpeg's "Generic error in an external library".
    int opened = 0;
    const std::string said = CaptureStderr([&] { opened = avcodec_open2(context, codec, nullptr); });
    if (av_log_get_level() >= AV_LOG_WARNING) std::fputs(said.c_str(), stderr);
    if (opened < 0) FailVideo(encoder, LibraryReason(said, opened));
}

}  // namespace

VideoEncoder::~VideoEncoder() {
    // The gif muxer holds the last packet until the trailer and frees it only there: a file
    // abandoned after a failed write (a full disk) still gets its trailer, errors ignored. The
    // mp4 muxer frees its state itself, and its trailer would rewrite the whole file.
    if (muxer != nullptr && headerWritten && !trailerWritten && format == VideoFormat::Gif) {
        av_write_trailer(muxer);
    }
    avfilter_graph_free(&graph);
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&filtered);
    av_frame_free(&picture);
    av_frame_free(&padded);
    avcodec_free_context(&codec);
    if (muxer != nullptr) {
        if (muxer->pb != nullptr) avio_closep(&muxer->pb);
        avformat_free_context(muxer);
    }
}

void OpenVideoEncoder(VideoEncoder& encoder, VideoFormat format, const std::string& path,
                      const std::string& name, const VideoSettings& settings) {
    encoder.format = format;
    encoder.name = name;
    const bool gif = format == VideoFormat::Gif;
    if (!gif && (settings.width % 2 != 0 || settings.height % 2 != 0)) {
        Fail("cannot write " + name + ": MP4 output needs an even width and height (the frames are " +
             std::to_string(settings.width) + "x" + std::to_string(settings.height) + ")");
    }
    if (!gif && settings.interlaced && settings.height % 4 != 0) {
        Fail("cannot write " + name + ": interlaced MP4 output needs a height that is a multiple of 4 "
             "(the frames are " + std::to_string(settings.width) + "x" + std::to_string(settings.height) + ")");
    }
    Check(encoder, avformat_alloc_output_context2(&encoder.muxer, nullptr, gif ? "gif" : "mp4",
                                                  path.c_str()));
    OpenCodec(encoder, settings);
    encoder.stream = avformat_new_stream(encoder.muxer, nullptr);
    encoder.picture = av_frame_alloc();
    encoder.padded = av_frame_alloc();
    encoder.filtered = av_frame_alloc();
    encoder.packet = av_packet_alloc();
    if (encoder.stream == nullptr || encoder.picture == nullptr || encoder.padded == nullptr ||
        encoder.filtered == nullptr || encoder.packet == nullptr) {
        FailVideo(encoder, "out of memory");
    }
    encoder.stream->time_base = encoder.codec->time_base;
    encoder.stream->avg_frame_rate = encoder.codec->framerate;
    Check(encoder, avcodec_parameters_from_context(encoder.stream->codecpar, encoder.codec));

    AVFrame* picture = encoder.picture;
    picture->width = settings.width;
    picture->height = settings.height;
    picture->format = gif ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUV420P;
    Check(encoder, av_frame_get_buffer(picture, 0));
    if (!gif) {
        encoder.padded->width = settings.width;
        encoder.padded->height = settings.height;
        encoder.padded->format = AV_PIX_FMT_BGR24;
        Check(encoder, av_frame_get_buffer(encoder.padded, 0));
    }
    if (gif) {
        OpenPaletteFilter(encoder, settings);
    } else {
        encoder.scaler = sws_getContext(settings.width, settings.height, AV_PIX_FMT_BGR24,
                                        settings.width, settings.height, AV_PIX_FMT_YUV420P,
                                        SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP,
                                        nullptr, nullptr, nullptr);
        if (encoder.scaler == nullptr) FailVideo(encoder, "cannot convert to YUV 4:2:0");
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(encoder.scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    }

    const int opened = avio_open(&encoder.muxer->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (opened < 0) Fail("cannot write " + name + ": " + AvErrorText(opened));
    AVDictionary* options = nullptr;
    if (!gif) av_dict_set(&options, "movflags", "+faststart", 0);
    const int written = avformat_write_header(encoder.muxer, &options);
    av_dict_free(&options);
    Check(encoder, written);
    encoder.headerWritten = true;
}

int32_t VideoPasses(const VideoEncoder& encoder) {
    return encoder.format == VideoFormat::Gif ? 2 : 1;
}

void EncodeVideoFrame(VideoEncoder& encoder, const Frame& frame) {
    AVFrame* picture = encoder.picture;
    Check(encoder, av_frame_make_writable(picture));
    picture->pts = encoder.nextPts++;
    if (encoder.format == VideoFormat::Gif) {
        for (int32_t t = 0; t < frame.height; ++t) {
            std::copy(PictureRow(frame, t), PictureRow(frame, t) + 3 * frame.width,
                      picture->data[0] + static_cast<ptrdiff_t>(t) * picture->linesize[0]);
        }
        // Pushed through the graph at once: a frame left waiting on a link would be held.
        Check(encoder, av_buffersrc_add_frame_flags(encoder.source, picture,
                                                    AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_PUSH));
        if (encoder.pass > 0) DrainFilter(encoder);
        return;
    }
    // The converter reads whole vectors, up to 16 bytes past a row's last pixel: it is given
    // the frame in a buffer with FFmpeg's padding, top row first.
    AVFrame* padded = encoder.padded;
    for (int32_t t = 0; t < frame.height; ++t) {
        std::copy(PictureRow(frame, t), PictureRow(frame, t) + 3 * frame.width,
                  padded->data[0] + static_cast<ptrdiff_t>(t) * padded->linesize[0]);
    }
    sws_scale(encoder.scaler, padded->data, padded->linesize, 0, frame.height, picture->data,
              picture->linesize);
    SendToCodec(encoder, picture);
}

void EndVideoPass(VideoEncoder& encoder) {
    if (encoder.format != VideoFormat::Gif || encoder.pass > 0) return;
    Check(encoder, av_buffersrc_add_frame_flags(encoder.source, nullptr, 0));
    AVFrame* palette = encoder.filtered;
    Check(encoder, av_buffersink_get_frame(encoder.sink, palette));
    OpenMapFilter(encoder, palette);
    av_frame_unref(palette);
    encoder.nextPts = 0;
    encoder.pass = 1;
}

void FinishVideoEncoder(VideoEncoder& encoder) {
    if (encoder.format == VideoFormat::Gif) {
        Check(encoder, av_buffersrc_add_frame_flags(encoder.source, nullptr, 0));
        DrainFilter(encoder);
    }
    SendToCodec(encoder, nullptr);
    encoder.trailerWritten = true;  // tried once, whether or not it succeeds
    Check(encoder, av_write_trailer(encoder.muxer));
    Check(encoder, avio_closep(&encoder.muxer->pb));
}
