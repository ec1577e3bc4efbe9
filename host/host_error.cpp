/*
 * Turns failures into HostError exceptions that carry an exit status, writes warnings, and
 * collects what a library prints to stderr. The capture swaps the file descriptor itself, so it
 * affects every thread of the process, and one mutex keeps two captures from overlapping.
 */
#include "host_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

void Fail(const std::string& message) { throw HostError(message, kStatusFailure); }

void FailUsage(const std::string& message) { throw HostError(message, kStatusUsage); }

void Warn(const std::string& message) {
    std::fprintf(stderr, "vfxhost: warning: %s\n", message.c_str());
}

// Reads errno as it stands, so call it straight after the failing call.
std::string FileErrorText(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

std::mutex& StderrLock() {
    static std::mutex lock;
    return lock;
}

std::string CaptureStderr(const std::function<void()>& call) {
    std::lock_guard<std::mutex> lock(StderrLock());
    // Text already buffered goes to the real stderr, not into the capture.
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    const int saved = capture != nullptr ? dup(STDERR_FILENO) : -1;
    if (saved < 0 || dup2(fileno(capture), STDERR_FILENO) < 0) {
        if (saved >= 0) close(saved);
        if (capture != nullptr) std::fclose(capture);
        call();  // no capture to be had: the library's own line stays
        return "";
    }
    std::string text;
    auto restore = [&] {
        // Flushed while the descriptor still points at the file, so the last buffered text is
        // captured too.
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        std::rewind(capture);
        char buffer[512];
        size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, capture)) > 0) text.append(buffer, count);
        std::fclose(capture);
    };
    try {
        call();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return text;
}
