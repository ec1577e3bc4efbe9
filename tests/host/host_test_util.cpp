/*
 * Runs the host program as a child process under optional limits and collects its exit status,
 * output and peak memory. It also makes scratch folders, calls a plug-in's exports directly, and
 * builds test pictures, JPEGs and MP4 clips. A run is StartHost, which returns while the child
 * works, then one wait, which reaps it, reads its two capture files and deletes them. Those files
 * lie in the run's folder under fixed names, so runs that overlap in time need separate folders.
 * Pictures are BGR with the bottom row first, which is why the encoders start at the top row with
 * a negative stride.
 */
#include "host_test_util.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "common/test_frames.h"
#include "core/host_records.h"
#include "core/effect_request.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}
#include "media_reader.h"

namespace {

// A file that cannot be opened reads as empty text, so a child that ended before creating its
// capture files gives empty output, not an error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

RunningHost StartHost(const std::string& folder, const std::vector<std::string>& arguments,
                      HostLimits limits, const std::string& program) {
    RunningHost host{0, folder + "/.stdout", folder + "/.stderr"};
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers lead into the strings of words, which must not change from here to the exec.
    // The list is built before the fork because allocating memory in the child could deadlock if
    // another thread held the heap lock.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    host.pid = fork();
    if (host.pid < 0) throw std::runtime_error("cannot start vfxhost");
    if (host.pid == 0) {  // only calls safe between fork and exec
        const int in = open("/dev/null", O_RDONLY);
        // Opened before the chdir, so a relative folder still resolves against the caller's
        // working directory. A relative program path, in contrast, is looked up from inside the
        // folder.
        const int out = open(host.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(host.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // The limit applies to each file the program writes, captured output included. With 40960
        // bytes, writing beyond that fails with EFBIG, "File too large". An ignored signal stays
        // ignored across exec, whereas a handler would be reset.
        if (limits.fileBytes > 0) {
            const rlimit limit{static_cast<rlim_t>(limits.fileBytes), static_cast<rlim_t>(limits.fileBytes)};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the program
        }
        const std::pair<int, long> memoryLimits[] = {
            {RLIMIT_DATA, limits.dataBytes}, {RLIMIT_AS, limits.addressBytes}, {RLIMIT_STACK, limits.stackBytes}};
        // Zero or less means no limit. Soft and hard limits are equal, so an unprivileged program
        // cannot raise them again.
        for (const auto& [resource, bytes] : memoryLimits) {
            if (bytes <= 0) continue;
            const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
            setrlimit(resource, &limit);
        }
        // The mask names processors from 0 up, so 2 allows processors 0 and 1. It survives exec
        // and is inherited by the threads the program starts.
        if (limits.processors > 0) {
            cpu_set_t processors;
            CPU_ZERO(&processors);
            for (int cpu = 0; cpu < limits.processors; ++cpu) CPU_SET(cpu, &processors);
            sched_setaffinity(0, sizeof processors, &processors);
        }
        execv(argv[0], argv.data());
        // Reached only when exec failed. _exit skips the parent's exit handlers and stdio buffers,
        // which the fork duplicated. The status is 127, as for a failed setup above.
        _exit(127);
    }
    return host;
}

// Call once per started host, since the wait reaps the process and the capture files are then
// removed. The status is the exit code, or -1 when a signal ended the program. wait4 reports the
// peak memory of this child alone, in kilobytes on Linux.
RunResult WaitHost(const RunningHost& host) {
    int raw = 0;
    rusage usage{};
    while (wait4(host.pid, &raw, 0, &usage) < 0 && errno == EINTR) {
    }
    RunResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(host.outPath),
                     ReadText(host.errPath), usage.ru_maxrss};
    // Removed so that a later listing of the folder shows just what the program itself left there.
    std::remove(host.outPath.c_str());
    std::remove(host.errPath.c_str());
    return result;
}

// Polls every 10 ms until the child ends or the deadline passes, then lets WaitHost collect it
// either way. A run killed here normally has status -1 along with timedOut.
TimedRunResult WaitHostWithin(const RunningHost& host, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool timedOut = false;
    for (;;) {
        siginfo_t info{};
        // WNOWAIT leaves the ended child unreaped, so WaitHost can still get its status and usage.
        // With WNOHANG a running child leaves si_pid at 0, which is why info is zeroed in each
        // round.
        if (waitid(P_PID, static_cast<id_t>(host.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            info.si_pid != 0) {
            break;  // ended (and left for WaitHost to collect)
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // The child has not been reaped, so its pid cannot have passed to another process,
            // even if it ended since the last poll.
            kill(host.pid, SIGKILL);
            timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return TimedRunResult{WaitHost(host), timedOut};
}

RunResult RunHost(const std::string& folder, const std::vector<std::string>& arguments,
                  HostLimits limits, const std::string& program) {
    return WaitHost(StartHost(folder, arguments, limits, program));
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vfxhost_test_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real, unique folder
    // name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    path = pattern;
}

ScratchFolder::~ScratchFolder() { std::filesystem::remove_all(path); }

// Gives regular files at any depth as paths relative to the folder, such as "sub/o.png"; empty
// subfolders do not show. Sorting makes lists comparable, as directory order is unspecified.
std::vector<std::string> ScratchFolder::Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        if (entry.is_regular_file()) {
            names.push_back(std::filesystem::relative(entry.path(), path).string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<Frame> ReadAllFrames(const std::string& path) {
    MediaReader reader;
    OpenMedia(reader, path);
    std::vector<Frame> frames;
    Frame frame;
    double seconds;
    while (ReadMediaFrame(reader, reader.width, reader.height, &frame, &seconds)) {
        frames.push_back(frame);
    }
    return frames;
}

DirectPlugin::DirectPlugin(const std::string& path) {
    // RTLD_LOCAL keeps the exports, whose names plug-ins share, from resolving symbols of
    // libraries loaded later. RTLD_NOW makes an unresolved function fail here and not in
    // mid-render.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw std::runtime_error("cannot open " + path);
}

DirectPlugin::~DirectPlugin() { dlclose(handle); }

// The plug-in writes through a bare pointer, so size must cover its whole settings record.
std::vector<uint8_t> DirectPlugin::Defaults(size_t size) const {
    auto getDefault = reinterpret_cast<int32_t (*)(void*)>(dlsym(handle, "vxDLLGetDefault"));
    std::vector<uint8_t> record(size, 0);
    getDefault(record.data());
    return record;
}

// Renders the whole picture in this process. One header describes all the pictures, so both inputs
// must have the same size. Any result but 1 counts as a declined frame and throws.
Frame DirectPlugin::Render(const Frame& from, const Frame& to, float progress,
                           std::vector<uint8_t>& settings, int32_t halfHeight) const {
    auto apply = reinterpret_cast<int32_t (*)(int32_t, void*, int32_t)>(dlsym(handle, "vxDLLApplyEffect"));
    Frame out = MakeFrame(from.width, from.height);
    const BITMAPINFOHEADER header = MakeFrameHeader(from.width, from.height);
    EffectRequest request =
        MakeEffectRequest(&header, out.bits.data(), from.bits.data(), to.bits.data(),
                          settings.data(), progress, {0, 0, from.width, from.height}, 0);
    if (apply(1, &request, halfHeight) != 1) throw std::runtime_error("frame declined");
    return out;
}

std::string BuildPlugin(const std::string& name) { return std::string(PLUGIN_FOLDER) + "/" + name + ".so"; }

std::string ProbePlugin() { return PROBE_PLUGIN_PATH; }

Frame PatternFrame(int32_t width, int32_t height, int32_t seed) {
    Frame frame = MakeFrame(width, height);
    // Only the bytes are replaced, so the pattern's rows must have the stride that MakeFrame set.
    frame.bits = test_frames::MakePicture(width, height, test_frames::Pattern::Steps,
                                          static_cast<uint32_t>(seed), 3, 0)
                     .bytes;
    return frame;
}

// Points at the blue byte, with green and red after it; x = 2 starts 6 bytes into the row. Neither
// coordinate is checked.
const uint8_t* PixelFromTop(const Frame& frame, int32_t x, int32_t t) {
    return PictureRow(frame, t) + 3 * x;
}

std::vector<uint8_t> EncodeJpeg(const Frame& frame) {
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = frame.width;
    context->height = frame.height;
    context->pix_fmt = AV_PIX_FMT_YUVJ420P;
    context->color_range = AVCOL_RANGE_JPEG;
    context->time_base = AVRational{1, 25};
    // This flag makes the encoder work at a fixed quantiser taken from the quality value, here 2
    // in lambda units, instead of aiming at a bit rate.
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->global_quality = FF_QP2LAMBDA * 2;
    if (avcodec_open2(context, codec, nullptr) < 0) throw std::runtime_error("no jpeg encoder");
    AVFrame* picture = av_frame_alloc();
    picture->width = frame.width;
    picture->height = frame.height;
    picture->format = AV_PIX_FMT_YUVJ420P;
    picture->quality = context->global_quality;
    av_frame_get_buffer(picture, 0);
    SwsContext* scaler = sws_getContext(frame.width, frame.height, AV_PIX_FMT_BGR24, frame.width,
                                        frame.height, AV_PIX_FMT_YUVJ420P,
                                        SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    const uint8_t* source[4] = {PictureRow(frame, 0), nullptr, nullptr, nullptr};
    const int stride[4] = {-frame.stride, 0, 0, 0};
    sws_scale(scaler, source, stride, 0, frame.height, picture->data, picture->linesize);
    sws_freeContext(scaler);
    AVPacket* packet = av_packet_alloc();
    std::vector<uint8_t> bytes;
    avcodec_send_frame(context, picture);
    // A null frame marks the end of input, so the loop below receives everything still held.
    avcodec_send_frame(context, nullptr);
    while (avcodec_receive_packet(context, packet) == 0) {
        bytes.insert(bytes.end(), packet->data, packet->data + packet->size);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&context);
    return bytes;
}

// Writes count pattern pictures, picture i with seed i, as H.264 in MP4. Stamps are in ticks of
// 1/timeScale second: with 25, stamps 0, 1, 5 show the third picture at 0.2 s. Empty stamps mean
// one tick per picture; otherwise there must be at least count of them. Width and height must be
// even for 4:2:0 H.264.
void WriteClip(const std::string& path, int32_t width, int32_t height, int32_t count,
               int32_t timeScale, const std::vector<int64_t>& stamps, int64_t lastDuration) {
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* muxer = nullptr;
    avformat_alloc_output_context2(&muxer, nullptr, "mp4", path.c_str());
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = AVRational{1, timeScale};
    av_opt_set(context->priv_data, "preset", "ultrafast", 0);
    // MP4 keeps the H.264 parameter sets in its header, so the encoder must deliver them as
    // extradata. The flag only works when set before the encoder opens.
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(context, codec, nullptr) < 0) throw std::runtime_error("no libx264 encoder");
    AVStream* stream = avformat_new_stream(muxer, nullptr);
    stream->time_base = context->time_base;
    avcodec_parameters_from_context(stream->codecpar, context);
    if (avio_open(&muxer->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(muxer, nullptr) < 0) {
        throw std::runtime_error("cannot write " + path);
    }
    AVFrame* picture = av_frame_alloc();
    picture->width = width;
    picture->height = height;
    picture->format = AV_PIX_FMT_YUV420P;
    av_frame_get_buffer(picture, 0);
    SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height,
                                        AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    AVPacket* packet = av_packet_alloc();
    auto drain = [&] {
        while (avcodec_receive_packet(context, packet) == 0) {
            // Must precede the rescaling, because lastDuration is in encoder ticks.
            if (packet->duration == 0) packet->duration = lastDuration;  // the last frame lasts too
            // Writing the header may change the stream's time base. If it became 1/12800, stamp 3
            // at 1/25 turns into 1536.
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(muxer, packet);
        }
    };
    // The extra round, i == count, sends the null frame that flushes pictures the encoder has
    // delayed.
    for (int32_t i = 0; i <= count; ++i) {
        if (i == count) {
            avcodec_send_frame(context, nullptr);
        } else {
            const Frame frame = PatternFrame(width, height, i);
            const uint8_t* source[4] = {PictureRow(frame, 0), nullptr, nullptr, nullptr};
            const int stride[4] = {-frame.stride, 0, 0, 0};
            // The encoder may still hold a reference to the previous picture's buffer; this gives
            // the frame a buffer of its own before it is overwritten.
            av_frame_make_writable(picture);
            sws_scale(scaler, source, stride, 0, height, picture->data, picture->linesize);
            picture->pts = stamps.empty() ? i : stamps[static_cast<size_t>(i)];
            avcodec_send_frame(context, picture);
        }
        drain();
    }
    // Writes the index without which an MP4 cannot be played, so it has to come while the output
    // is still open.
    av_write_trailer(muxer);
    avio_closep(&muxer->pb);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    av_frame_free(&picture);
    avcodec_free_context(&context);
    avformat_free_context(muxer);
}
