#include "journal/journal_store.h"

#include "base/io_error.h"
#include "base/log_categories.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <utility>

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

/// Reads the whole file, or gives up (false) when it holds more than a journal of this program can:
/// the size is checked before a byte is read, and again while reading a file that grows.
bool readAll(int fd, std::string& out) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size > kMaxJournalBytes) return false;
    out.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (static_cast<std::int64_t>(out.size()) + n > kMaxJournalBytes) return false;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

void syncDirectory(const QString& directory) {
    const int fd = ::open(nativePath(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

/// Opens `path` without following a link or waiting for a pipe's writer, and takes its lock when no
/// running program holds it. It must be a regular file, and the path must still name the locked
/// file afterwards: its owner may have deleted or replaced it meanwhile.
LockedJournalFile lockIfOrphaned(const QString& path, int access, struct stat& info) {
    const int fd = ::open(nativePath(path).constData(), access | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    LockedJournalFile file(fd, path);
    struct stat named {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::stat(nativePath(path).constData(), &named) != 0 || info.st_ino != named.st_ino || info.st_dev != named.st_dev)
        return {};
    // Reads and writes of a regular file never wait for a writer; back to ordinary blocking I/O.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

/// The same regular file that a look through the folder found, locked.
LockedJournalFile lockSame(const LeftJournal& left) {
    struct stat info {};
    LockedJournalFile file = lockIfOrphaned(left.path, O_RDWR, info);
    if (!file.isOpen() || info.st_dev != left.device || info.st_ino != left.inode) return {};
    return file;
}

/// A leftover of createJournalFile() interrupted by a crash, and nothing else: a name it makes,
/// this user's, a regular file holding no more than the header it writes (or, when the crash came
/// between linking and unlinking, the journal that the other name holds, linked under both names).
bool isCreationLeftover(const QFileInfo& entry) {
    static const QRegularExpression pattern(QStringLiteral("^quendra-[0-9]+-[0-9]+\\.qjl\\.new$"));
    if (!pattern.match(entry.fileName()).hasMatch()) return false;
    struct stat info {};
    const QByteArray path = nativePath(entry.absoluteFilePath());
    if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return false;
    if (info.st_nlink == 2) {
        QString journal = entry.absoluteFilePath();
        journal.chop(4);  // ".new"
        struct stat linked {};
        if (::lstat(nativePath(journal).constData(), &linked) != 0 || linked.st_dev != info.st_dev ||
            linked.st_ino != info.st_ino)
            return false;
    } else if (info.st_nlink != 1 || info.st_size > static_cast<off_t>(kJournalMagic.size())) {
        return false;
    }
    struct stat opened {};
    LockedJournalFile file = lockIfOrphaned(entry.absoluteFilePath(), O_RDONLY, opened);
    if (!file.isOpen() || opened.st_ino != info.st_ino || opened.st_dev != info.st_dev) return false;
    char head[8] = {};
    const ssize_t n = ::pread(file.fd(), head, sizeof head, 0);
    if (n < 0) return false;
    const std::string_view start(head, static_cast<std::size_t>(n));
    return kJournalMagic.starts_with(start) && (info.st_nlink == 1 || start == kJournalMagic);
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

std::vector<LeftJournal> findLeftJournals(const QString& directory) {
    QDir dir(directory);
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("*") + kJournalSuffix, QStringLiteral("*") + kUnfinishedSuffix},
                          QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
    std::vector<LeftJournal> found;
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().endsWith(kUnfinishedSuffix)) {
            if (isCreationLeftover(entry)) ::unlink(nativePath(entry.absoluteFilePath()).constData());
            continue;
        }
        struct stat info {};
        std::string bytes;
        {
            LockedJournalFile file = lockIfOrphaned(entry.absoluteFilePath(), O_RDONLY, info);
            if (!file.isOpen()) continue;
            if (!readAll(file.fd(), bytes)) {
                qCWarning(lcJournal).noquote()
                    << "left alone, too large or unreadable for a journal:" << entry.absoluteFilePath();
                continue;
            }
        }
        JournalContents contents = readJournal(bytes);
        if (!contents.recognised) continue;
        LeftJournal left;
        left.path = entry.absoluteFilePath();
        left.settings = std::move(contents.settings);
        if (left.settings) {
            left.settings->parameters.clear();
            left.settings->samples.reset();
        }
        left.pointCount = contents.pointCount();
        left.lostPoints = contents.lostPoints;
        left.unreadableBytes = contents.unreadableBytes;
        left.unsavedPoints = contents.hasUnsavedPoints();
        left.allSaved = contents.savedPointCount && *contents.savedPointCount == contents.pointCount();
        left.endsReadable = contents.readableSize == bytes.size();
        left.device = info.st_dev;
        left.inode = info.st_ino;
        qCWarning(lcJournal).noquote() << "journal left by an earlier run:" << left.path << left.pointCount << "points,"
                                       << left.lostPoints << "lost," << left.unreadableBytes << "bytes unreadable";
        found.push_back(std::move(left));
    }
    return found;
}

std::optional<OrphanJournal> takeLeftJournal(const LeftJournal& left) {
    LockedJournalFile file = lockSame(left);
    std::string bytes;
    if (!file.isOpen() || !readAll(file.fd(), bytes)) {
        qCWarning(lcJournal).noquote() << "journal no longer to be had:" << left.path;
        return std::nullopt;
    }
    JournalContents contents = readJournal(bytes);
    if (!contents.recognised) return std::nullopt;
    qCDebug(lcJournal).noquote() << "journal recovered:" << left.path;
    return OrphanJournal{std::move(file), std::move(contents)};
}

bool removeLeftJournal(const LeftJournal& left) {
    LockedJournalFile file = lockSame(left);
    if (!file.isOpen()) return false;
    file.remove();
    return true;
}

QString keepJournalAside(LockedJournalFile& file) {
    if (!file.isOpen()) return {};
    QString stem = file.path();
    if (stem.endsWith(kJournalSuffix)) stem.chop(kJournalSuffix.size());
    for (int n = 1; n < 1000; ++n) {
        const QString aside = stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + kJournalSuffix +
                              QLatin1String(kDamagedJournalSuffix);
        // Never over another file: a journal kept aside before stays as well.
        if (::renameat2(AT_FDCWD, nativePath(file.path()).constData(), AT_FDCWD, nativePath(aside).constData(),
                        RENAME_NOREPLACE) == 0) {
            syncDirectory(QFileInfo(aside).absolutePath());
            qCWarning(lcJournal).noquote() << "damaged journal kept aside:" << file.path() << "->" << aside;
            file.setPath(aside);
            return aside;
        }
        if (errno != EEXIST) break;
    }
    qCWarning(lcJournal).noquote() << "damaged journal could not be kept aside:" << file.path();
    return {};
}

}  // namespace quendra
