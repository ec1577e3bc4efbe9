#include "pending_file.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "host_error.h"

namespace {

// Every temporary file not yet renamed or removed, so that a stop by a signal can remove them
// all. The lock is held while a file is created, renamed or removed, so the list always tells
// what is on disk.
std::mutex& TemporaryLock() {
    static std::mutex lock;
    return lock;
}

std::set<std::string>& TemporaryNames() {
    static std::set<std::string> names;
    return names;
}

}  // namespace

PendingFile::PendingFile(const std::string& path)
    : finalPath(path), tempPath(path + ".partial") {
    std::lock_guard<std::mutex> lock(TemporaryLock());
    std::FILE* file = std::fopen(tempPath.c_str(), "wb");
    if (file == nullptr) Fail("cannot write " + FileErrorText(finalPath));
    std::fclose(file);
    TemporaryNames().insert(tempPath);
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : finalPath(std::move(other.finalPath)),
      tempPath(std::move(other.tempPath)),
      committed(other.committed) {
    other.committed = true;  // the moved-from object owns nothing any more
}

PendingFile::~PendingFile() {
    if (committed) return;
    std::lock_guard<std::mutex> lock(TemporaryLock());
    std::remove(tempPath.c_str());
    TemporaryNames().erase(tempPath);
}

void CommitPendingFile(PendingFile& file) {
    std::lock_guard<std::mutex> lock(TemporaryLock());
    if (std::rename(file.tempPath.c_str(), file.finalPath.c_str()) != 0) {
        Fail("cannot write " + FileErrorText(file.finalPath));
    }
    TemporaryNames().erase(file.tempPath);
    file.committed = true;
}

void RemoveTemporaryFilesForExit() {
    TemporaryLock().lock();  // kept: no file may be created or renamed until the process ends
    for (const std::string& name : TemporaryNames()) std::remove(name.c_str());
}

void WritePendingFile(const PendingFile& file, const std::vector<uint8_t>& bytes) {
    std::FILE* out = std::fopen(file.tempPath.c_str(), "wb");
    if (out == nullptr) Fail("cannot write " + FileErrorText(file.finalPath));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) Fail("cannot write " + FileErrorText(file.finalPath));
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    PendingFile file(path);
    WritePendingFile(file, bytes);
    CommitPendingFile(file);
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) Fail("cannot read " + FileErrorText(path));
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) Fail("cannot read " + FileErrorText(path));
    return bytes;
}
