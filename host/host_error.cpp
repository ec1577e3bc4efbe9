#include "host_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void Fail(const std::string& message) { throw HostError(message, kStatusFailure); }

void FailUsage(const std::string& message) { throw HostError(message, kStatusUsage); }

void Warn(const std::string& message) {
    std::fprintf(stderr, "vfxhost: warning: %s\n", message.c_str());
}

std::string FileErrorText(const std::string& path) {
    return path + ": " + std::strerror(errno);
}
