#pragma once

#include "journal/journal_format.h"

#include <QString>

#include <cstdint>
#include <optional>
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
    void setPath(QString path) { path_ = std::move(path); }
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

/// What the look through the journal folder learnt of a journal that a program which is no longer
/// running left behind. Nothing of it is held open or locked: another program starting at the same
/// time may take it up meanwhile, which taking it checks.
struct LeftJournal {
    QString path;
    std::optional<JournalSettings> settings;  ///< its last readable settings (points left out)
    std::size_t pointCount = 0;
    std::size_t lostPoints = 0;           ///< points in records that could not be read
    std::size_t unreadableBytes = 0;      ///< bytes no readable record holds (damage or a torn write)
    bool unsavedPoints = false;           ///< holds points that no data file holds
    bool allSaved = false;                ///< a saved record covers every point it holds
    bool endsReadable = false;            ///< its last bytes are a readable record (no damage at its end)
    std::uint64_t device = 0, inode = 0;  ///< which file it was

    bool intact() const { return unreadableBytes == 0; }
};

/// A journal left by a program that is no longer running, locked by this program now and read whole.
struct OrphanJournal {
    LockedJournalFile file;
    JournalContents contents;
};

/// The journals in `directory` whose lock can be taken, oldest first, each opened, checked, read
/// and closed again in turn, so that any number of them costs one open file at a time. Files
/// that are not journals (not regular, or without the journal header), and journals of running
/// programs, are passed over. Leftovers of a journal's creation that a crash interrupted are
/// deleted: only names this program makes, owned by this user, holding what the creation writes,
/// and never through a second link to another file. A missing folder gives none.
std::vector<LeftJournal> findLeftJournals(const QString& directory);

/// Opens and locks the journal that `left` found, read whole; none when it is gone, is another
/// file now, or a running program holds it.
std::optional<OrphanJournal> takeLeftJournal(const LeftJournal& left);

/// Deletes the journal that `left` found (the operator gave it up, or every point of it is in a
/// data file), under its lock; false when it is gone, is another file now, or is held.
bool removeLeftJournal(const LeftJournal& left);

/// Moves a damaged journal, locked by this program, aside under the name "<its name>.damaged" (or
/// with "-2", "-3", ... before ".qjl" when that is taken), where no later start offers it again and
/// this program never deletes it. The new path (the file then goes by it), or empty when it could not be
/// moved: it then stays where it is.
QString keepJournalAside(LockedJournalFile& file);

/// The suffix a damaged journal that was kept aside ends with.
inline constexpr char kDamagedJournalSuffix[] = ".damaged";

}  // namespace quendra
