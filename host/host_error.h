// Errors the user can act on. Commands throw HostError; main prints "vfxhost: <message>" on
// one line and exits with the error's status (2 for a bad command line, 1 for everything else).
#pragma once

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>

constexpr int kStatusFailure = 1;
constexpr int kStatusUsage = 2;

struct HostError : std::runtime_error {
    HostError(const std::string& message, int exitStatus)
        : std::runtime_error(message), status(exitStatus) {}
    int status;
};

// A file that cannot be read or written, a picture or clip that does not fit, a failed frame.
[[noreturn]] void Fail(const std::string& message);

// An unknown option, preset or field, or a value that does not parse.
[[noreturn]] void FailUsage(const std::string& message);

// Prints "vfxhost: warning: <message>" to stderr and goes on.
void Warn(const std::string& message);

// "path: reason" with the reason taken from errno.
std::string FileErrorText(const std::string& path);

// Runs call with the process's stderr sent to a temporary file and returns what was written
// there, for a library that prints its reasons itself (x264's "malloc ... failed") where the
// host gives one line of its own. stderr is as before when it returns.
std::string CaptureStderr(const std::function<void()>& call);

// Held while stderr is captured; the stop by a signal takes it before its message, so that the
// message is not lost in the capture.
std::mutex& StderrLock();
