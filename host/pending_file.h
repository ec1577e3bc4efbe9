// Output files that appear under their final name only when complete: each is written under a
// temporary name beside it ("<name>.partial") and renamed at the end. A file never committed
// is removed when its PendingFile goes away, so a failed run leaves no output looking whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PendingFile {
    explicit PendingFile(const std::string& path);  // creates the temporary file or fails
    ~PendingFile();
    PendingFile(PendingFile&& other) noexcept;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    PendingFile& operator=(PendingFile&&) = delete;

    std::string finalPath;
    std::string tempPath;
    bool committed = false;
};

// Renames the temporary file to the final name.
void CommitPendingFile(PendingFile& file);

// Removes every temporary file still pending, from any thread, and keeps them from changing
// until the process ends: the last step before a stop by a signal.
void RemoveTemporaryFilesForExit();

// Replaces the temporary file's content; fails naming the final path.
void WritePendingFile(const PendingFile& file, const std::vector<uint8_t>& bytes);

// Writes bytes to path through a pending file.
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The whole content of path; fails naming the file.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
