// Helpers for the tests of vfxhost: running the program, a scratch folder, reading outputs
// back with FFmpeg, and calling a plug-in directly, the way the editor does, for comparison.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame.h"

// True when the program under test is built with AddressSanitizer (the sanitized build): freed
// blocks wait in its quarantine and it reserves terabytes of address space, so its peak memory
// says nothing of what it holds, and it cannot run under a memory limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHostUnderAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kHostUnderAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kHostUnderAddressSanitizer = false;
#endif

struct RunResult {
    int status;  // the exit status; -1 when ended by a signal
    std::string out;
    std::string err;
    long peakKilobytes;  // the program's peak resident size
};

// vfxhost started with the arguments in folder (its working directory), stdin from /dev/null.
struct RunningHost {
    int pid;
    std::string outPath, errPath;
};

// Resource limits for the program; 0 leaves one as it is.
struct HostLimits {
    long fileBytes = 0;     // the size of every file it writes, as a full disk would
    long dataBytes = 0;     // its memory (RLIMIT_DATA)
    long addressBytes = 0;  // its address space (RLIMIT_AS, as ulimit -v sets)
    long stackBytes = 0;    // its stack, and so the stack each thread it starts reserves
    int processors = 0;     // the processors it may run on (the first ones), when limited: the
                            // encoders size their threads, and so their memory, by them
};

// Starts vfxhost (or another build of it: program).
RunningHost StartHost(const std::string& folder, const std::vector<std::string>& arguments,
                      HostLimits limits = {}, const std::string& program = VFXHOST_PATH);

// Waits for the program to end.
RunResult WaitHost(const RunningHost& host);

// Waits at most seconds for the program to end, then kills it: a hang gives status -1 and
// timedOut, rather than a test that never ends.
struct TimedRunResult : RunResult {
    bool timedOut;
};
TimedRunResult WaitHostWithin(const RunningHost& host, int seconds);

// Runs vfxhost with the arguments in folder (its working directory).
RunResult RunHost(const std::string& folder, const std::vector<std::string>& arguments,
                  HostLimits limits = {}, const std::string& program = VFXHOST_PATH);

// A fresh folder under the system's temporary folder, removed when the object goes.
struct ScratchFolder {
    ScratchFolder();
    ~ScratchFolder();
    std::string Path(const std::string& name) const { return path + "/" + name; }
    // Names of the files in the folder, sorted.
    std::vector<std::string> Files() const;
    std::string path;
};

// Every frame of a picture or video file at its own size.
std::vector<Frame> ReadAllFrames(const std::string& path);

// A plug-in library opened by the test itself.
struct DirectPlugin {
    explicit DirectPlugin(const std::string& path);
    ~DirectPlugin();
    // vxDLLGetDefault into a record of size bytes.
    std::vector<uint8_t> Defaults(size_t size) const;
    // One frame request on whole frames, output starting black.
    Frame Render(const Frame& from, const Frame& to, float progress,
                 std::vector<uint8_t>& settings, int32_t halfHeight) const;
    void* handle;
};

// Path of a real plug-in of the build by file name (morvak20, morvak18).
std::string BuildPlugin(const std::string& name);

// Path of the probe plug-in.
std::string ProbePlugin();

// A picture with a distinct colour in every pixel (depends on seed).
Frame PatternFrame(int32_t width, int32_t height, int32_t seed);

// The frame as a JPEG file (full-range YUV 4:2:0, high quality), encoded with FFmpeg.
std::vector<uint8_t> EncodeJpeg(const Frame& frame);

// An H.264 MP4 clip of count pattern frames of width x height, frame i stamped
// stamps[i] in units of 1/timeScale seconds; stamps empty: one frame every 1/timeScale s.
// Frames the encoder gives no duration last lastDuration units (which sets the stated rate of
// a clip of one frame).
void WriteClip(const std::string& path, int32_t width, int32_t height, int32_t count,
               int32_t timeScale, const std::vector<int64_t>& stamps = {}, int64_t lastDuration = 1);

// Pixel (x, t) with t counted from the top, as {blue, green, red}.
const uint8_t* PixelFromTop(const Frame& frame, int32_t x, int32_t t);
