#include "atomic_file.h"

#include "file_reading.h"
#include "io_error.h"
#include "output_lock.h"
#include "write_steps.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>

namespace quendra {
namespace {

using namespace write_steps;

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

// ---- temporaries left behind ------------------------------------------------------------------

/// A temporary older than this is left over whoever made it: no write takes that long.
constexpr std::time_t kAbandonedAfterSeconds = 3600;

/// Removes the temporaries in `folder` whose writer has died (its process is gone) or that are
/// too old to belong to a write still under way. A write in progress elsewhere keeps its file.
void removeAbandonedTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.substr(0, kAtomicTemporaryPrefix.size()) != kAtomicTemporaryPrefix) continue;
        const long pid = writerOf(name, kAtomicTemporaryPrefix);
        const std::string path = folder + '/' + std::string(name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const bool old = now - st.st_mtime > kAbandonedAfterSeconds;
        if (pid < 0 || old || processIsGone(pid)) ::unlink(path.c_str());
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
    const std::optional<struct stat> old = replaceable(target);
    // A file that another program is writing (a run from the command line holds its outputs'
    // locks from its start to its end) is not replaced under its hands.
    OutputLock lock;
    QString held;
    if (!lock.take(path, held)) {
        if (lock.errorNumber() == EBUSY) throw IoError(EBUSY, held.toStdString());
        throw IoError::fromErrno(lock.errorNumber());
    }

    removeAbandonedTemporaries(folder);

    std::string temporary = folder + '/' + std::string(kAtomicTemporaryPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    FileDescriptor fd(makeTemporary(temporary));
    try {
        failIfPlanned(planned, AtomicWriteStep::Permissions);
        copyPermissions(fd.get(), old);
        if (planned && planned->step == AtomicWriteStep::Write) {
            writeAll(fd.get(), bytes.substr(0, std::min(bytes.size(), planned->bytesBefore)));
            failIfPlanned(planned, AtomicWriteStep::Write);
        }
        writeAll(fd.get(), bytes);
        failIfPlanned(planned, AtomicWriteStep::Sync);
        syncFile(fd.get());
        fd.close();
        failIfPlanned(planned, AtomicWriteStep::Rename);
        renameFile(temporary, target);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }

    failIfPlanned(planned, AtomicWriteStep::FolderSync);
    syncFolder(folder);
}

std::string readWholeFile(const QString& path) { return readFileLimited(path, kNoFileSizeLimit); }

}  // namespace quendra
