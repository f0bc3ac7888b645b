#pragma once

#include "journal/journal_format.h"
#include "journal/journal_store.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <variant>
#include <vector>

namespace quendra {

/// How often the background writer hands the journal to the system and to the disk.
struct JournalTiming {
    /// Pending points are written at least this often (they then survive the program's death).
    std::chrono::milliseconds writeInterval{250};
    /// The file is synced to the disk at most this often, and within this time of a write
    /// (they then survive a power cut).
    std::chrono::milliseconds syncInterval{1000};
};

/// The crash journal of this program's measurement: a file in the journal folder that holds the
/// measurement's settings and every stored point, so that a measurement survives the death of the
/// program. Every call only queues its work and returns; one background thread does all file work
/// in the order of the calls. appendPoint() may come from another thread than the rest.
class MeasurementJournal {
public:
    explicit MeasurementJournal(QString directory = journalDirectory(), JournalTiming timing = {});
    /// Writes and syncs what is queued, then closes the journal. Its file stays: the measurement
    /// it holds was neither saved nor discarded.
    ~MeasurementJournal();
    MeasurementJournal(const MeasurementJournal&) = delete;
    MeasurementJournal& operator=(const MeasurementJournal&) = delete;

    /// Starts the journal of a measurement, replacing (deleting) this program's journal. Its
    /// points are those appended with index `firstIndex` and later, numbered from 0 in it: 0 for a
    /// fresh run, the next index of the run when a running measurement was emptied by New (the
    /// points of that index and later that were appended before are carried over).
    void begin(const JournalSettings& settings, std::uint32_t firstIndex = 0);
    /// Continues a journal left by another program as this program's journal (after its
    /// measurement was recovered), replacing this program's journal. Its records are appended
    /// after the end of the file: what it holds stays as it is.
    void adopt(OrphanJournal orphan);
    /// Point `index` of the run (0-based, consecutive) at `time` s with `value` V. Never waits for
    /// the disk. Not written while no journal is open.
    void appendPoint(std::uint32_t index, double time, double value);
    /// The measurement's settings as they are now (written when they differ from the last).
    void updateSettings(const JournalSettings& settings);
    /// The measurement was saved to a data file while it held `pointCount` points. A journal
    /// whose points are all saved is not offered for recovery.
    void markSaved(std::uint32_t pointCount);
    /// Deletes this program's journal (the measurement was saved, discarded or replaced).
    void discard();
    /// Waits until everything queued before is written and synced.
    void flush();

    /// The folder the journal is kept in.
    QString directory() const { return directory_; }
    /// The open journal's path, empty when none is open (as of the last flush or write).
    QString path() const;
    /// The text of the last failure to create or write the journal; empty when all went well, and
    /// again once the journal was written after the failure, or was begun anew or discarded. A
    /// journal that could not be created is tried again at every write; the measurement's records
    /// wait in memory until then.
    QString lastError() const;

private:
    struct PointBatch {
        std::uint32_t firstIndex = 0;
        std::vector<double> timeValuePairs;
    };
    struct SavedMark {
        std::uint32_t pointCount;
    };
    struct Discard {};
    struct Begin {
        JournalSettings settings;
        std::uint32_t firstIndex = 0;
    };
    struct Adopt {
        OrphanJournal orphan;
    };
    using Op = std::variant<PointBatch, JournalSettings, SavedMark, Discard, Begin, Adopt>;

    void push(Op op);
    void run();
    void process(std::vector<Op>& ops);
    void writeOut();
    void sync(bool force);
    void fail(const QString& text);
    void removeCurrent();
    void remember(const PointBatch& batch);
    void encodePoints(std::uint32_t firstIndex, std::span<const double> timeValuePairs);

    const QString directory_;
    const JournalTiming timing_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Op> pending_;
    std::uint64_t flushRequested_ = 0;
    std::uint64_t flushDone_ = 0;
    bool stopping_ = false;
    QString path_;
    QString lastError_;

    // Owned by the background thread.
    /// A journal was begun or adopted and not discarded since: its records are kept, in memory
    /// while its file cannot be made.
    bool wanted_ = false;
    LockedJournalFile file_;
    std::string unwritten_;
    std::size_t writtenSize_ = 0;
    bool unsynced_ = false;
    std::chrono::steady_clock::time_point lastSync_{};
    std::optional<JournalSettings> lastSettings_;
    std::uint32_t firstIndex_ = 0;  ///< run index of the open journal's point 0
    // The latest points appended, journal or not, so that a journal begun at a later index of
    // the same run gets those that came before the begin.
    std::uint32_t recentFirst_ = 0;
    std::vector<double> recentPairs_;
    // What the current pass did: wrote to the file, met a failure, began or ended a journal.
    bool passWrote_ = false;
    bool passFailed_ = false;
    bool passRestarted_ = false;

    std::thread thread_;
};

}  // namespace quendra
