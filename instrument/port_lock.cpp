#include "instrument/port_lock.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quendra {

namespace {

constexpr const char* kSystemLockFolder = "/run/lock";

/// Opens the lock file, creating it when it is missing. Reading is all flock needs, and an
/// existing file is opened without O_CREAT because the kernel refuses O_CREAT on another user's
/// file in a sticky world-writable folder such as /run/lock.
int openLockFile(const QByteArray& path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) return fd;
        fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
        // Another program created it in between: open theirs.
    }
    return -1;
}

}  // namespace

QString defaultPortLockFolder() {
    const QByteArray system(kSystemLockFolder);
    if (::access(system.constData(), W_OK | X_OK) == 0) return QString::fromLatin1(system);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

PortLock::PortLock(QString folder, QString fileName) : folder_(std::move(folder)), fileName_(std::move(fileName)) {}

PortLock::~PortLock() { release(); }

QString PortLock::path() const { return QDir(folder_).filePath(fileName_); }

PortLock::Outcome PortLock::take(QString& error) {
    if (fd_ >= 0) return Outcome::Taken;
    const int fd = openLockFile(QFile::encodeName(path()));
    if (fd < 0) {
        error = QStringLiteral("cannot use the lock file ") + path() + QStringLiteral(": ") +
                QString::fromLocal8Bit(std::strerror(errno));
        return Outcome::Failed;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return Outcome::HeldElsewhere;
        error =
            QStringLiteral("cannot lock ") + path() + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(why));
        return Outcome::Failed;
    }
    fd_ = fd;
    return Outcome::Taken;
}

void PortLock::release() {
    if (fd_ < 0) return;
    // Closing the only descriptor of this open file drops the lock.
    ::close(fd_);
    fd_ = -1;
}

}  // namespace quendra
