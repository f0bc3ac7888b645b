#pragma once

#include "journal/journal_format.h"

#include <QString>

#include <vector>

namespace quendra {

/// The folder of the journals: $XDG_STATE_HOME/quendra, or ~/.local/state/quendra when that
/// variable is unset or not an absolute path.
QString journalDirectory();

/// An open journal file whose exclusive lock this program holds. The lock lives as long as the
/// descriptor: the system drops it when the program ends in any way, so a journal whose lock can
/// be taken belongs to no running program. Closing leaves the file where it is.
class LockedJournalFile {
public:
    LockedJournalFile() = default;
    LockedJournalFile(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
    LockedJournalFile(LockedJournalFile&& other) noexcept;
    LockedJournalFile& operator=(LockedJournalFile&& other) noexcept;
    ~LockedJournalFile();

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const QString& path() const { return path_; }
    /// Deletes the file (still under the lock, so no other program takes it up) and closes it.
    void remove();
    /// Closes the file and drops the lock; the file stays.
    void close();

private:
    int fd_ = -1;
    QString path_;
};

/// Creates a new journal of this program in `directory` (made if missing): a file named after
/// the process id, locked before any other program can see it, holding the journal header and
/// synced to disk together with its folder entry. Throws IoError.
LockedJournalFile createJournalFile(const QString& directory);

/// A journal left by a program that is no longer running, locked by this program now.
struct OrphanJournal {
    LockedJournalFile file;
    JournalContents contents;
};

/// The journals in `directory` whose lock can be taken, each read and kept locked, oldest first.
/// Files that are not journals, and journals of running programs, are passed over; leftovers of
/// a journal's creation that a crash interrupted are deleted. A missing folder gives none.
std::vector<OrphanJournal> findOrphanJournals(const QString& directory);

}  // namespace quendra
