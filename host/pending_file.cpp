#include "pending_file.h"

#include <cstdio>

#include "host_error.h"

PendingFile::PendingFile(const std::string& path)
    : finalPath(path), tempPath(path + ".partial") {
    std::FILE* file = std::fopen(tempPath.c_str(), "wb");
    if (file == nullptr) Fail("cannot write " + FileErrorText(finalPath));
    std::fclose(file);
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : finalPath(std::move(other.finalPath)),
      tempPath(std::move(other.tempPath)),
      committed(other.committed) {
    other.committed = true;  // the moved-from object owns nothing any more
}

PendingFile::~PendingFile() {
    if (!committed) std::remove(tempPath.c_str());
}

void CommitPendingFile(PendingFile& file) {
    if (std::rename(file.tempPath.c_str(), file.finalPath.c_str()) != 0) {
        Fail("cannot write " + FileErrorText(file.finalPath));
    }
    file.committed = true;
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
