#include "base/write_steps.h"

#include "base/atomic_file.h"
#include "base/io_error.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QFile>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>

namespace quendra {

namespace {

// A plan of -1 is none. Atomics, so that a write on another thread (the settings, an export)
// counts its calls without a lock.
std::atomic<int> plannedCall{-1};
std::atomic<int> plannedError{0};
std::atomic<bool> plannedEnd{false};
std::atomic<int> callsCounted{0};

}  // namespace

void planWriteCallFault(int call, WriteCallFault fault, int errorNumber) {
    plannedCall = -1;
    callsCounted = 0;
    plannedError = errorNumber;
    plannedEnd = fault == WriteCallFault::EndProcess;
    plannedCall = call;
}

void countWriteCalls() {
    plannedCall = -1;
    callsCounted = 0;
}

int writeCallsCounted() { return callsCounted.load(); }

namespace write_steps {

void writeCall() {
    const int call = callsCounted.fetch_add(1);
    if (plannedCall.load() != call) return;
    plannedCall = -1;
    // As a crash would: nothing cleaned up, no destructor, no buffer flushed.
    if (plannedEnd) ::_exit(kWriteFaultExitStatus);
    throw IoError::fromErrno(plannedError);
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

void FileDescriptor::close() {
    const int fd = fd_;
    if (fd < 0) return;
    fd_ = -1;
    writeCall();
    if (::close(fd) != 0) throw IoError::fromErrno(errno);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

std::string currentFolder() {
    std::string buffer(4096, '\0');
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) return ".";
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

/// In a folder that every user may write to and that keeps its files to their owners (/tmp), a
/// link of another user may point anywhere: following it would let that user choose which of our
/// files a write replaces. Trusted are our own links and those of the folder's owner.
void refuseForeignSharedLink(const std::string& link, const struct stat& linkInfo) {
    struct stat folder {};
    if (::stat(folderOf(link).c_str(), &folder) != 0) return;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    if (!shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folder.st_uid) return;
    throw IoError(EACCES, "Not written: " + link +
                              " is a symbolic link that another user put in a shared folder, which is never followed");
}

}  // namespace

std::string followLinks(std::string path) {
    if (path.empty() || path[0] != '/') path = currentFolder() + '/' + path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        refuseForeignSharedLink(path, st);
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t got = ::readlink(path.c_str(), target.data(), target.size());
        if (got < 0) throw IoError::fromErrno(errno);
        target.resize(static_cast<std::size_t>(got));
        path = (!target.empty() && target[0] == '/') ? target : folderOf(path) + '/' + target;
    }
    throw IoError::fromErrno(ELOOP);
}

std::optional<struct stat> replaceable(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::nullopt;
        throw IoError::fromErrno(errno);
    }
    if (S_ISDIR(st.st_mode)) throw IoError::fromErrno(EISDIR);
    // Renaming over a file would replace it even when the operator took away the right to
    // write it; a file without write permission stays as it is.
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) throw IoError::fromErrno(EACCES);
    return st;
}

int makeTemporary(std::string& pattern) {
    writeCall();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) throw IoError::fromErrno(errno);
    return fd;
}

namespace {

/// The mode a new file gets: 0666 less the process's file creation mask, read without
/// changing the mask (which another thread might be relying on at that moment).
mode_t newFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) != 0) continue;
        const mode_t mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        return 0666 & ~mask;
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void copyPermissions(int fd, const std::optional<struct stat>& old) {
    writeCall();
    if (!old) {
        if (::fchmod(fd, newFileMode()) != 0) throw IoError::fromErrno(errno);
        return;
    }
    // The owner comes first because changing it clears set-id bits.
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) throw IoError::fromErrno(errno);
    if (mine.st_uid != old->st_uid || mine.st_gid != old->st_gid) {
        if (::fchown(fd, old->st_uid, old->st_gid) != 0) throw IoError::fromErrno(errno);
    }
    if (::fchmod(fd, old->st_mode & 07777) != 0) throw IoError::fromErrno(errno);
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A planned failure here comes after half of what is left went out: a file cut short.
        try {
            writeCall();
        } catch (const IoError&) {
            if (::write(fd, bytes.data(), bytes.size() / 2) < 0) {
                // The planned failure is what is told.
            }
            throw;
        }
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw IoError::fromErrno(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void syncFile(int fd) {
    writeCall();
    if (::fsync(fd) != 0) throw IoError::fromErrno(errno);
}

void renameFile(const std::string& from, const std::string& to) {
    writeCall();
    if (::rename(from.c_str(), to.c_str()) != 0) throw IoError::fromErrno(errno);
}

void removeFile(const std::string& path) {
    writeCall();
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw IoError::fromErrno(errno);
}

void syncFolder(const std::string& folder) {
    writeCall();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw IoError::fromErrno(errno);
    FileDescriptor dir(fd);
    // Some file systems cannot sync a folder at all; that is no failure of this write.
    if (::fsync(dir.get()) != 0 && errno != EINVAL && errno != ENOTSUP) throw IoError::fromErrno(errno);
}

long writerOf(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix) return -1;
    const std::string_view rest = name.substr(prefix.size());
    long pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (error != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != '-') return -1;
    return pid;
}

bool processIsGone(long pid) {
    if (pid <= 0) return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace write_steps
}  // namespace quendra
