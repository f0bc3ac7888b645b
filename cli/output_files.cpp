/*
 * Handles the files that commands read settings from and write results to: output names, locks,
 * writing and the closing exit status. Names are claimed per input before anything is written, so
 * that two inputs cannot end in one file, and a lock keeps other processes off an output while its
 * OutputLock object lives.
 */
#include "output_files.h"

#include "cli/cli_status.h"

#include "base/atomic_file.h"
#include "base/io_error.h"
#include "base/settings_location.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quendra::cli {

void writeOutput(const QString& path, std::string_view bytes) {
    try {
        writeFileAtomically(path, bytes);
    } catch (const IoError& error) {
        // The error number is kept, so that callers can still tell the cause; only the text gains
        // the path.
        throw IoError(error.errorNumber(), QStringLiteral("cannot write %1: %2").arg(path, error.text()).toStdString());
    }
}

bool OutputNames::prepare() const {
    if (outputDir_.isEmpty() || QDir().mkpath(outputDir_)) return true;
    reportProblem(outputDir_, QStringLiteral("cannot create the folder"));
    return false;
}

std::optional<QString> OutputNames::claim(const QString& input) {
    const QFileInfo info(input);
    const QString folder = outputDir_.isEmpty() ? info.path() : outputDir_;
    // Only the last extension goes: "a.b.qnd" gives "a.b". With the output folder "out", both
    // x/a.qnd and y/a.qnd give "out/a", and the second is refused.
    const QString base = QDir(folder).filePath(info.completeBaseName());
    const QString key = QFileInfo(base).absoluteFilePath();
    if (const auto earlier = claimed_.constFind(key); earlier != claimed_.constEnd()) {
        reportProblem(input, QStringLiteral("same output name as %1; not written").arg(earlier.value()));
        return std::nullopt;
    }
    claimed_.insert(key, input);
    return base;
}

OutputLock::~OutputLock() {
    if (fd_ < 0) return;
    // Removed while still held, so that no other program can hold a file of that name meanwhile.
    ::unlink(path_.constData());
    ::close(fd_);
}

bool OutputLock::take(const QString& output, QString& error) {
    path_ = QFile::encodeName(resolveWriteTarget(output) + QStringLiteral(".lock"));
    for (int attempt = 0; attempt < 100; ++attempt) {
        // An existing lock file is opened as well, since the file alone locks nothing: flock does,
        // and the system drops that when its holder dies. O_NOFOLLOW makes a symbolic link of this
        // name an error.
        const int fd = ::open(path_.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            error = QStringLiteral("cannot make the lock file %1: %2")
                        .arg(QFile::decodeName(path_), IoError::fromErrno(errno).text());
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            error = QStringLiteral("another run is writing it (lock file %1)").arg(QFile::decodeName(path_));
            return false;
        }
        // The holder before may have removed the file between our open and our lock: the lock
        // counts only on the file the name still stands for.
        struct stat held {
        }, named{};
        // If the holder before unlinked the file after our open, the name is gone or stands for
        // another inode. The lock then guards nothing, so the descriptor is closed and the next
        // attempt opens the name afresh.
        if (::fstat(fd, &held) == 0 && ::stat(path_.constData(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev) {
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
    error = QStringLiteral("cannot take the lock file %1").arg(QFile::decodeName(path_));
    return false;
}

QCommandLineOption settingsOption(const QString& what) {
    return QCommandLineOption(QStringLiteral("settings"),
                              QStringLiteral("Settings file for %1 (default: the program's quendra.ini).").arg(what),
                              QStringLiteral("FILE"));
}

std::optional<QString> chosenSettingsFile(const QCommandLineParser& parser, const QCommandLineOption& option) {
    if (!parser.isSet(option)) return settingsFilePath(QStringLiteral("quendra.ini"));
    const QString path = parser.value(option);
    if (QFileInfo(path).isFile()) return path;
    reportProblem(path, QStringLiteral("File not found"));
    return std::nullopt;
}

// With a single input its own message has said everything, so the count is added only for several,
// as in "1 of 3 files failed".
int finish(int failed, qsizetype total) {
    if (failed == 0) return kSuccess;
    if (total > 1) reportMessage(QStringLiteral("%1 of %2 files failed").arg(failed).arg(total));
    return kWorkFailed;
}

}  // namespace quendra::cli
