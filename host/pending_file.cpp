#include "pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

#include "host_error.h"

namespace {

// Every temporary file not yet renamed or removed, so that a stop by a signal can remove them
// all, and the files a commit in progress has renamed so far. The lock is held while a file is
// created, renamed or removed, so the lists always tell what is on disk.
std::mutex& TemporaryLock() {
    static std::mutex lock;
    return lock;
}

// Set when a stop by a signal begins: a commit gives way to it between two renames, rather than
// take the lock again at once (a mutex is not fair: the renames could run on to the last).
std::atomic<bool>& StopRequested() {
    static std::atomic<bool> requested{false};
    return requested;
}

std::set<std::string>& TemporaryNames() {
    static std::set<std::string> names;
    return names;
}

std::vector<std::string>& CommittingNames() {
    static std::vector<std::string> names;
    return names;
}

// The files outputs of this run become, so that no two outputs are one file.
std::set<std::string>& OutputTargets() {
    static std::set<std::string> targets;
    return targets;
}

std::set<std::pair<dev_t, ino_t>>& ProtectedFiles() {
    static std::set<std::pair<dev_t, ino_t>> files;
    return files;
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? resolved : path;
}

// The file an output named path becomes: the path itself in its real folder, or the regular
// file a symbolic link names. Fails for anything that is not a regular file.
std::string OutputTarget(const std::string& path) {
    struct stat link;
    if (lstat(path.c_str(), &link) != 0) {
        // Not there yet: the name in its folder's real path (a missing folder fails later,
        // when the temporary file is created, with the system's reason).
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos) return RealPath(".") + "/" + path;
        return RealPath(slash == 0 ? "/" : path.substr(0, slash)) + path.substr(slash);
    }
    struct stat file = link;
    if (S_ISLNK(link.st_mode) && stat(path.c_str(), &file) != 0) {
        Fail("cannot write " + path + ": a symbolic link to nothing");
    }
    if (S_ISDIR(file.st_mode)) Fail("cannot write " + path + ": it is a folder");
    if (!S_ISREG(file.st_mode)) Fail("cannot write " + path + ": not a regular file");
    if (ProtectedFiles().count({file.st_dev, file.st_ino}) != 0) {
        Fail("cannot write " + path + ": it is also an input");
    }
    return RealPath(path);
}

}  // namespace

void ProtectInputFile(const std::string& path) {
    struct stat file;
    if (path.empty() || stat(path.c_str(), &file) != 0) return;
    std::lock_guard<std::mutex> lock(TemporaryLock());
    ProtectedFiles().insert({file.st_dev, file.st_ino});
}

PendingFile::PendingFile(const std::string& path) : finalPath(path) {
    std::lock_guard<std::mutex> lock(TemporaryLock());
    targetPath = OutputTarget(path);
    if (OutputTargets().count(targetPath) != 0) Fail("cannot write " + path + ": named twice");
    tempPath = targetPath + ".partial";
    // Created anew, never through a link or a pipe left under the temporary name.
    unlink(tempPath.c_str());
    const int file = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file < 0) Fail("cannot write " + FileErrorText(finalPath));
    close(file);
    TemporaryNames().insert(tempPath);
    OutputTargets().insert(targetPath);
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : finalPath(std::move(other.finalPath)),
      targetPath(std::move(other.targetPath)),
      tempPath(std::move(other.tempPath)),
      committed(other.committed) {
    other.targetPath.clear();  // the moved-from object owns nothing any more
    other.committed = true;
}

PendingFile::~PendingFile() {
    if (targetPath.empty()) return;
    std::lock_guard<std::mutex> lock(TemporaryLock());
    if (!committed) {
        std::remove(tempPath.c_str());
        TemporaryNames().erase(tempPath);
    }
    OutputTargets().erase(targetPath);
}

namespace {

void CommitAll(const std::vector<PendingFile*>& files) {
    for (PendingFile* file : files) {
        while (StopRequested()) pause();  // the stopping thread ends the process
        std::lock_guard<std::mutex> lock(TemporaryLock());
        if (std::rename(file->tempPath.c_str(), file->targetPath.c_str()) != 0) {
            const std::string error = "cannot write " + FileErrorText(file->finalPath);
            for (const std::string& name : CommittingNames()) std::remove(name.c_str());
            CommittingNames().clear();
            Fail(error);
        }
        TemporaryNames().erase(file->tempPath);
        CommittingNames().push_back(file->targetPath);
        file->committed = true;
    }
    std::lock_guard<std::mutex> lock(TemporaryLock());
    CommittingNames().clear();
}

}  // namespace

void CommitPendingFiles(std::vector<PendingFile>& files) {
    std::vector<PendingFile*> all;
    for (PendingFile& file : files) all.push_back(&file);
    CommitAll(all);
}

void CommitPendingFile(PendingFile& file) { CommitAll({&file}); }

void RemoveTemporaryFilesForExit() {
    StopRequested() = true;
    TemporaryLock().lock();  // kept: no file may be created or renamed until the process ends
    for (const std::string& name : TemporaryNames()) std::remove(name.c_str());
    for (const std::string& name : CommittingNames()) std::remove(name.c_str());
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
