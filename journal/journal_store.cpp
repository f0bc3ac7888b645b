#include "journal/journal_store.h"

#include "base/io_error.h"

#include <QDir>
#include <QFileInfo>

#include <utility>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendra {

namespace {

const QString kJournalSuffix = QStringLiteral(".qjl");
// A journal is made under this name and linked to its own name once it is locked and has its header.
const QString kUnfinishedSuffix = QStringLiteral(".qjl.new");

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool readAll(int fd, std::string& out) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

void syncDirectory(const QString& directory) {
    const int fd = ::open(nativePath(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Opens `path` and takes its lock when no running program holds it. The path must still name the
// locked file afterwards: its owner may have deleted or replaced it meanwhile.
LockedJournalFile lockIfOrphaned(const QString& path) {
    const int fd = ::open(nativePath(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return {};
    LockedJournalFile file(fd, path);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return {};
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) != 0 || ::stat(nativePath(path).constData(), &named) != 0 ||
        opened.st_ino != named.st_ino || opened.st_dev != named.st_dev || !S_ISREG(opened.st_mode))
        return {};
    return file;
}

/// Makes `directory` and every missing folder above it. A failure says what the system said
/// ("File access denied", "Disk full") or, when a file stands where a folder should be, names it.
void makeFolders(const QString& directory) {
    const QString absolute = QDir::cleanPath(QDir(directory).absolutePath());
    qsizetype end = 0;
    while (end < absolute.size()) {
        end = absolute.indexOf(u'/', end + 1);
        if (end < 0) end = absolute.size();
        const QString part = absolute.left(end);
        if (::mkdir(nativePath(part).constData(), 0777) == 0) continue;
        const int error = errno;
        struct stat info {};
        if (::stat(nativePath(part).constData(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) continue;
            throw IoError(ENOTDIR, "Not a folder: " + part.toStdString());
        }
        throw IoError::fromErrno(error);
    }
}

}  // namespace

QString journalDirectory() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/quendra");
}

LockedJournalFile::LockedJournalFile(LockedJournalFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

LockedJournalFile& LockedJournalFile::operator=(LockedJournalFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

LockedJournalFile::~LockedJournalFile() { close(); }

void LockedJournalFile::remove() {
    if (fd_ < 0) return;
    ::unlink(nativePath(path_).constData());
    close();
}

void LockedJournalFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

LockedJournalFile createJournalFile(const QString& directory) {
    makeFolders(directory);
    const QString stem = directory + QStringLiteral("/quendra-%1").arg(::getpid());
    for (int n = 1;; ++n) {
        const QString path = stem + QStringLiteral("-%1").arg(n) + kJournalSuffix;
        const QString unfinished = stem + QStringLiteral("-%1").arg(n) + kUnfinishedSuffix;
        const int fd = ::open(nativePath(unfinished).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) throw IoError::fromErrno(errno);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !writeAll(fd, kJournalMagic) || ::fsync(fd) != 0) {
            const int error = errno;
            ::unlink(nativePath(unfinished).constData());
            ::close(fd);
            throw IoError::fromErrno(error);
        }
        // link() never replaces a file: a journal of an earlier program with the same process id stays.
        const bool linked = ::link(nativePath(unfinished).constData(), nativePath(path).constData()) == 0;
        const int error = errno;
        ::unlink(nativePath(unfinished).constData());
        if (!linked) {
            ::close(fd);
            if (error == EEXIST) continue;
            throw IoError::fromErrno(error);
        }
        syncDirectory(directory);
        return LockedJournalFile(fd, path);
    }
}

std::vector<OrphanJournal> findOrphanJournals(const QString& directory) {
    QDir dir(directory);
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("*") + kJournalSuffix, QStringLiteral("*") + kUnfinishedSuffix},
                          QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
    std::vector<OrphanJournal> orphans;
    for (const QFileInfo& entry : entries) {
        LockedJournalFile file = lockIfOrphaned(entry.absoluteFilePath());
        if (!file.isOpen()) continue;
        if (entry.fileName().endsWith(kUnfinishedSuffix)) {
            file.remove();
            continue;
        }
        std::string bytes;
        if (!readAll(file.fd(), bytes)) continue;
        JournalContents contents = readJournal(bytes);
        if (!contents.recognised) continue;
        orphans.push_back({std::move(file), std::move(contents)});
    }
    return orphans;
}

}  // namespace quendra
