#include "atomic_file.h"

#include "file_reading.h"
#include "io_error.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>

namespace quendra {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// ---- failures made on purpose by tests -------------------------------------------------------

struct PlannedFailure {
    AtomicWriteStep step;
    int errorNumber;
    std::size_t bytesBefore;
};

std::mutex& plannedFailureMutex() {
    static std::mutex m;
    return m;
}

std::optional<PlannedFailure>& plannedFailure() {
    static std::optional<PlannedFailure> failure;
    return failure;
}

/// The failure planned for this write, taken so that it happens once.
std::optional<PlannedFailure> takePlannedFailure() {
    std::lock_guard lock(plannedFailureMutex());
    std::optional<PlannedFailure> taken = plannedFailure();
    plannedFailure().reset();
    return taken;
}

void failIfPlanned(const std::optional<PlannedFailure>& planned, AtomicWriteStep step) {
    if (planned && planned->step == step) throw IoError::fromErrno(planned->errorNumber);
}

// ---- the steps ------------------------------------------------------------------------------

void writeAll(int fd, std::string_view bytes, const std::optional<PlannedFailure>& planned) {
    std::size_t budget = bytes.size();
    if (planned && planned->step == AtomicWriteStep::Write) budget = std::min(budget, planned->bytesBefore);
    std::string_view allowed = bytes.substr(0, budget);
    while (!allowed.empty()) {
        const ssize_t written = ::write(fd, allowed.data(), allowed.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw IoError::fromErrno(errno);
        }
        allowed.remove_prefix(static_cast<std::size_t>(written));
    }
    failIfPlanned(planned, AtomicWriteStep::Write);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string currentFolder() {
    std::string buffer(4096, '\0');
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) return ".";
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

/// Follows symbolic links to the file that a write really replaces.
std::string followLinks(std::string path) {
    if (path.empty() || path[0] != '/') path = currentFolder() + '/' + path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t got = ::readlink(path.c_str(), target.data(), target.size());
        if (got < 0) throw IoError::fromErrno(errno);
        target.resize(static_cast<std::size_t>(got));
        path = (!target.empty() && target[0] == '/') ? target : folderOf(path) + '/' + target;
    }
    throw IoError::fromErrno(ELOOP);
}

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

/// Gives the temporary file the owner and permissions of the file it replaces; a new file gets
/// the usual mode of new files. The owner comes first because changing it clears set-id bits.
void copyPermissions(int fd, const std::optional<struct stat>& old, const std::optional<PlannedFailure>& planned) {
    failIfPlanned(planned, AtomicWriteStep::Permissions);
    if (!old) {
        if (::fchmod(fd, newFileMode()) != 0) throw IoError::fromErrno(errno);
        return;
    }
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) throw IoError::fromErrno(errno);
    if (mine.st_uid != old->st_uid || mine.st_gid != old->st_gid) {
        if (::fchown(fd, old->st_uid, old->st_gid) != 0) throw IoError::fromErrno(errno);
    }
    if (::fchmod(fd, old->st_mode & 07777) != 0) throw IoError::fromErrno(errno);
}

void syncFolder(const std::string& folder, const std::optional<PlannedFailure>& planned) {
    failIfPlanned(planned, AtomicWriteStep::FolderSync);
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) throw IoError::fromErrno(errno);
    // Some file systems cannot sync a folder at all; that is no failure of this write.
    if (::fsync(dir.get()) != 0 && errno != EINVAL && errno != ENOTSUP) throw IoError::fromErrno(errno);
}

// ---- temporaries left behind ------------------------------------------------------------------

/// A temporary older than this is left over whoever made it: no write takes that long.
constexpr std::time_t kAbandonedAfterSeconds = 3600;

bool processIsGone(long pid) {
    if (pid <= 0) return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

/// Removes the temporaries in `folder` whose writer has died (its process is gone) or that are
/// too old to belong to a write still under way. A write in progress elsewhere keeps its file.
void removeAbandonedTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.substr(0, kAtomicTemporaryPrefix.size()) != kAtomicTemporaryPrefix) continue;
        const std::string_view rest = name.substr(kAtomicTemporaryPrefix.size());
        long pid = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        const bool wellFormed = error == std::errc() && end != rest.data() && *end == '-';
        const std::string path = folder + '/' + std::string(name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const bool old = now - st.st_mtime > kAbandonedAfterSeconds;
        if (!wellFormed || old || processIsGone(pid)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

}  // namespace

void failNextAtomicWrite(AtomicWriteStep step, int errorNumber, std::size_t bytesBefore) {
    std::lock_guard lock(plannedFailureMutex());
    plannedFailure() = PlannedFailure{step, errorNumber, bytesBefore};
}

QString resolveWriteTarget(const QString& path) {
    return QFile::decodeName(QByteArray::fromStdString(followLinks(QFile::encodeName(path).toStdString())));
}

void writeFileAtomically(const QString& path, std::string_view bytes) {
    const std::optional<PlannedFailure> planned = takePlannedFailure();
    if (path.isEmpty() || path.endsWith(u'/')) throw IoError::fromErrno(EINVAL);
    const std::string target = followLinks(QFile::encodeName(path).toStdString());
    const std::string folder = folderOf(target);

    std::optional<struct stat> old;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw IoError::fromErrno(EISDIR);
        // Renaming over a file would replace it even when the operator took away the right to
        // write it; a file without write permission stays as it is.
        if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) throw IoError::fromErrno(EACCES);
        old = st;
    } else if (errno != ENOENT) {
        throw IoError::fromErrno(errno);
    }

    removeAbandonedTemporaries(folder);

    std::string temporary = folder + '/' + std::string(kAtomicTemporaryPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) throw IoError::fromErrno(errno);

    try {
        copyPermissions(fd.get(), old, planned);
        writeAll(fd.get(), bytes, planned);
        failIfPlanned(planned, AtomicWriteStep::Sync);
        if (::fsync(fd.get()) != 0) throw IoError::fromErrno(errno);
        if (::close(fd.release()) != 0) throw IoError::fromErrno(errno);
        failIfPlanned(planned, AtomicWriteStep::Rename);
        if (::rename(temporary.c_str(), target.c_str()) != 0) throw IoError::fromErrno(errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }

    syncFolder(folder, planned);
}

std::string readWholeFile(const QString& path) { return readFileLimited(path, kNoFileSizeLimit); }

}  // namespace quendra
