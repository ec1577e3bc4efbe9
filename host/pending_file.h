// Output files that appear under their final name only when complete: each is written under a
// temporary name beside it ("<name>.partial") and renamed at the end. A file never committed
// is removed when its PendingFile goes away, so a failed run leaves no output looking whole.
//
// An output is a regular file or a name not yet taken: a folder, a device or a pipe under that
// name is refused, and a symbolic link is written through (the file it names is replaced, the
// link stays). A file the run reads (ProtectInputFile) and a name two outputs share are
// refused before anything is written.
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

    std::string finalPath;   // as the user named it, for messages
    std::string targetPath;  // the file it becomes: finalPath, or what a symbolic link names
    std::string tempPath;
    bool committed = false;
};

// Outputs may not replace the file at path (a picture, clip or record the run reads). A path
// that does not exist is ignored.
void ProtectInputFile(const std::string& path);

// Renames the temporary files to their final names, all or none: when one rename fails, or a
// signal stops the run part of the way, the files already renamed are removed again.
void CommitPendingFiles(std::vector<PendingFile>& files);

// Renames the temporary file to the final name.
void CommitPendingFile(PendingFile& file);

// Removes every temporary file still pending, and the files of a commit in progress, from any
// thread, and keeps them from changing until the process ends: the last step before a stop by
// a signal.
void RemoveTemporaryFilesForExit();

// Replaces the temporary file's content; fails naming the final path.
void WritePendingFile(const PendingFile& file, const std::vector<uint8_t>& bytes);

// Writes bytes to path through a pending file.
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The whole content of path; fails naming the file.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
