#include "base/output_lock.h"

#include "base/atomic_file.h"
#include "base/io_error.h"

#include <QCryptographicHash>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

namespace quendra {

namespace {

std::mutex& heldMutex() {
    static std::mutex m;
    return m;
}

/// The lock files this process holds, each with the number of its holders.
std::map<std::string, int>& heldLocks() {
    static std::map<std::string, int> held;
    return held;
}

/// "<file>.lock" beside the file; for a name too long to take the suffix, a hidden name of fixed
/// length made from it.
QByteArray lockFileOf(const QByteArray& target) {
    constexpr qsizetype kLongestName = 255;
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray name = target.mid(slash + 1);
    if (name.size() + 5 <= kLongestName) return target + ".lock";
    return target.left(slash + 1) + ".quendra-lock-" +
           QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(16);
}

}  // namespace

OutputLock::~OutputLock() {
    if (!held()) return;
    std::lock_guard guard(heldMutex());
    auto it = heldLocks().find(path_.toStdString());
    if (it != heldLocks().end() && --it->second == 0) heldLocks().erase(it);
    if (fd_ < 0) return;
    // Removed while still held, so that no other program can hold a file of that name meanwhile.
    ::unlink(path_.constData());
    ::close(fd_);
}

bool OutputLock::take(const QString& output, QString& error) {
    if (held()) return true;
    try {
        path_ = lockFileOf(QFile::encodeName(resolveWriteTarget(output)));
    } catch (const IoError& e) {
        errorNumber_ = e.errorNumber();
        error = e.text();
        return false;
    }
    std::lock_guard guard(heldMutex());
    if (auto it = heldLocks().find(path_.toStdString()); it != heldLocks().end()) {
        ++it->second;
        nested_ = true;
        return true;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path_.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            errorNumber_ = errno;
            error = QStringLiteral("cannot make the lock file %1: %2")
                        .arg(QFile::decodeName(path_), IoError::fromErrno(errno).text());
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            errorNumber_ = EBUSY;
            error = QStringLiteral("another run is writing it (lock file %1)").arg(QFile::decodeName(path_));
            return false;
        }
        // The holder before may have removed the file between our open and our lock: the lock
        // counts only on the file the name still stands for.
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::stat(path_.constData(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev) {
            fd_ = fd;
            heldLocks()[path_.toStdString()] = 1;
            return true;
        }
        ::close(fd);
    }
    errorNumber_ = EBUSY;
    error = QStringLiteral("cannot take the lock file %1").arg(QFile::decodeName(path_));
    return false;
}

}  // namespace quendra
