#include "base/record_write.h"

#include "base/io_error.h"
#include "base/output_lock.h"
#include "base/write_steps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace quendra {

namespace {

using namespace write_steps;

constexpr std::string_view kNoteMagic = "Quendra record 1";
constexpr std::string_view kNotePrefix = ".quendra-commit-";
constexpr std::string_view kNoteTemporaryPrefix = ".quendra-tmp-";
/// A note is a few paths: anything larger is none of ours.
constexpr off_t kMaxNoteBytes = off_t{64} * 1024;
/// A record temporary older than this that no note names is left over: no save takes that long.
constexpr std::time_t kAbandonedAfterSeconds = 3600;

/// One file of a record as its commit note names it: the temporary that replaces the target, or
/// none when the target is removed.
struct NoteEntry {
    std::string target;
    std::string temporary;
};

std::string notePathOf(const std::string& firstTarget) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(nameOf(firstTarget)), QCryptographicHash::Sha1).toHex();
    return folderOf(firstTarget) + '/' + std::string(kNotePrefix) + digest.left(16).toStdString();
}

std::string hexOf(const std::string& text) { return QByteArray::fromStdString(text).toHex().toStdString(); }

std::string encodeNote(const std::vector<NoteEntry>& entries) {
    std::string out(kNoteMagic);
    out += '\n';
    for (const NoteEntry& e : entries)
        out += hexOf(e.target) + '\t' + (e.temporary.empty() ? "-" : hexOf(e.temporary)) + '\n';
    out += "end\n";
    return out;
}

/// The entries of the note at `note`; none when it is not a note this user's program wrote (in a
/// shared folder another user may have put a file of that name there), or names files that no
/// record of this program would: a target outside the note's folder first, a temporary that is
/// not a record temporary beside its target.
std::optional<std::vector<NoteEntry>> readNote(const std::string& note, const std::string& firstTarget) {
    const int fd = ::open(note.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    FileDescriptor file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_size > kMaxNoteBytes)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return std::nullopt;
    const QList<QByteArray> lines = QByteArray::fromStdString(bytes).split('\n');
    if (lines.size() < 4 || lines.front() != QByteArray(kNoteMagic.data(), kNoteMagic.size()) ||
        lines[lines.size() - 2] != "end" || !lines.back().isEmpty())
        return std::nullopt;
    std::vector<NoteEntry> entries;
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() != 2) return std::nullopt;
        NoteEntry e{QByteArray::fromHex(fields[0]).toStdString(),
                    fields[1] == "-" ? std::string() : QByteArray::fromHex(fields[1]).toStdString()};
        if (e.target.empty() || e.target[0] != '/') return std::nullopt;
        if (!e.temporary.empty() &&
            (folderOf(e.temporary) != folderOf(e.target) || nameOf(e.temporary).rfind(kRecordTemporaryPrefix, 0) != 0))
            return std::nullopt;
        entries.push_back(std::move(e));
    }
    if (entries.empty() || entries.front().target != firstTarget) return std::nullopt;
    return entries;
}

/// An IoError that names the file it is about.
[[noreturn]] void throwNamed(const QString& path, const IoError& error) {
    throw IoError(error.errorNumber(), (path + QStringLiteral(": ") + error.text()).toStdString());
}

/// Renames every temporary of a committed record over its target and removes the files the record
/// removes, then the note. Each step may be done again after a crash: a temporary already renamed is
/// gone, a file already removed too.
void rollForward(const std::vector<NoteEntry>& entries, const std::string& note) {
    std::set<std::string> folders;
    for (const NoteEntry& e : entries) {
        if (e.temporary.empty()) {
            removeFile(e.target);
        } else {
            struct stat st {};
            if (::lstat(e.temporary.c_str(), &st) == 0 && S_ISREG(st.st_mode)) renameFile(e.temporary, e.target);
        }
        folders.insert(folderOf(e.target));
    }
    for (const std::string& folder : folders) syncFolder(folder);
    removeFile(note);
    syncFolder(folderOf(note));
}

/// Removes the record temporaries (and those of notes) in `folder` that no note there names and whose writer has died
/// (or that are too old to belong to a save still under way).
void removeAbandonedRecordTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> temporaries;
    std::set<std::string> named;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name(entry->d_name);
        // The temporaries of notes too: a note is written as any single file is.
        if (name.rfind(kRecordTemporaryPrefix, 0) == 0 || name.rfind(kNoteTemporaryPrefix, 0) == 0)
            temporaries.push_back(name);
        if (name.rfind(kNotePrefix, 0) != 0) continue;
        const std::string note = folder + '/' + name;
        // Any first file will do here: only the temporaries a note names matter.
        const int fd = ::open(note.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        FileDescriptor file(fd);
        char buffer[kMaxNoteBytes];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        for (const QByteArray& line : QByteArray(buffer, got > 0 ? static_cast<qsizetype>(got) : 0).split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() == 2 && fields[1] != "-")
                named.insert(nameOf(QByteArray::fromHex(fields[1]).toStdString()));
        }
    }
    ::closedir(dir);
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : temporaries) {
        if (named.count(name)) continue;
        const std::string path = folder + '/' + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const long pid =
            writerOf(name, name.rfind(kNoteTemporaryPrefix, 0) == 0 ? kNoteTemporaryPrefix : kRecordTemporaryPrefix);
        if (pid < 0 || now - st.st_mtime > kAbandonedAfterSeconds || processIsGone(pid)) ::unlink(path.c_str());
    }
}

/// Completes the note of `firstTarget` when there is one; the caller holds the record's lock.
void completeNoteOf(const std::string& firstTarget, const QString& firstPath) {
    const std::string note = notePathOf(firstTarget);
    struct stat st {};
    if (::lstat(note.c_str(), &st) != 0) return;
    const std::optional<std::vector<NoteEntry>> entries = readNote(note, firstTarget);
    if (!entries) return;
    try {
        rollForward(*entries, note);
    } catch (const IoError& error) {
        throwNamed(firstPath, IoError(error.errorNumber(),
                                      "an interrupted save cannot be completed: " + std::string(error.what())));
    }
}

std::string targetOf(const QString& path) {
    if (path.isEmpty() || path.endsWith(u'/')) throwNamed(path, IoError::fromErrno(EINVAL));
    try {
        return followLinks(QFile::encodeName(path).toStdString());
    } catch (const IoError& error) {
        throwNamed(path, error);
    }
}

void takeLock(OutputLock& lock, const QString& path) {
    QString problem;
    if (lock.take(path, problem)) return;
    // A folder where no lock file can be made takes no file either: the plain reason says it.
    if (lock.errorNumber() != EBUSY) throwNamed(path, IoError::fromErrno(lock.errorNumber()));
    throw IoError(EBUSY, (path + QStringLiteral(": ") + problem).toStdString());
}

}  // namespace

QString recordCommitNote(const QString& firstTarget) {
    return QFile::decodeName(QByteArray::fromStdString(notePathOf(QFile::encodeName(firstTarget).toStdString())));
}

void completeInterruptedRecord(const QString& firstPath) {
    const std::string target = targetOf(firstPath);
    struct stat st {};
    if (::lstat(notePathOf(target).c_str(), &st) != 0) return;
    // A save under way finishes within moments; a note left by a crash waits for its lock no time.
    OutputLock lock;
    for (int attempt = 0;; ++attempt) {
        QString problem;
        if (lock.take(firstPath, problem)) break;
        if (attempt == 40 || lock.errorNumber() != EBUSY) {
            const IoError reason = lock.errorNumber() == EBUSY ? IoError(EBUSY, problem.toStdString())
                                                               : IoError::fromErrno(lock.errorNumber());
            throwNamed(firstPath, IoError(reason.errorNumber(),
                                          "an interrupted save cannot be completed: " + std::string(reason.what())));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    completeNoteOf(target, firstPath);
}

void writeRecordFiles(std::span<const RecordFile> files, ExistingFirstFile existing) {
    if (files.empty()) return;
    std::vector<std::string> targets;
    for (const RecordFile& f : files) targets.push_back(targetOf(f.path));
    OutputLock lock;
    takeLock(lock, files[0].path);
    completeNoteOf(targets[0], files[0].path);

    std::vector<std::optional<struct stat>> olds;
    for (std::size_t i = 0; i < files.size(); ++i) {
        try {
            olds.push_back(replaceable(targets[i]));
        } catch (const IoError& error) {
            throwNamed(files[i].path, error);
        }
    }
    if (existing == ExistingFirstFile::Keep && olds[0])
        throw IoError(EEXIST, (files[0].path + QStringLiteral(": exists already; not replaced")).toStdString());
    std::set<std::string> folders;
    for (const std::string& t : targets) folders.insert(folderOf(t));
    for (const std::string& folder : folders) removeAbandonedRecordTemporaries(folder);

    std::vector<NoteEntry> entries;
    std::vector<std::string> made;
    const auto removeMade = [&made] {
        for (const std::string& path : made) ::unlink(path.c_str());
    };
    const std::string pid = std::to_string(::getpid());
    for (std::size_t i = 0; i < files.size(); ++i) {
        NoteEntry e{targets[i], {}};
        if (files[i].bytes) {
            std::string temporary = folderOf(targets[i]) + '/' + std::string(kRecordTemporaryPrefix) + pid + "-XXXXXX";
            try {
                FileDescriptor fd(makeTemporary(temporary));
                made.push_back(temporary);
                copyPermissions(fd.get(), olds[i]);
                writeAll(fd.get(), *files[i].bytes);
                syncFile(fd.get());
                fd.close();
            } catch (const IoError& error) {
                removeMade();
                throwNamed(files[i].path, error);
            }
            e.temporary = temporary;
        }
        entries.push_back(std::move(e));
    }

    // The commit: once the note stands under its name, the record is the new one.
    const std::string note = notePathOf(targets[0]);
    std::string noteTemporary = folderOf(note) + '/' + std::string(kNoteTemporaryPrefix) + pid + "-XXXXXX";
    try {
        FileDescriptor fd(makeTemporary(noteTemporary));
        made.push_back(noteTemporary);
        writeAll(fd.get(), encodeNote(entries));
        syncFile(fd.get());
        fd.close();
        renameFile(noteTemporary, note);
    } catch (const IoError& error) {
        removeMade();
        throwNamed(files[0].path, error);
    }
    try {
        syncFolder(folderOf(note));
        rollForward(entries, note);
    } catch (const IoError& error) {
        // The note stays: the next open of the record completes it.
        throwNamed(files[0].path, error);
    }
}

}  // namespace quendra
