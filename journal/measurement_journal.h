#pragma once

#include "journal/journal_format.h"
#include "journal/journal_store.h"
#include "measurement/hand_off.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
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

/// How the writer hands the journal to the disk: fdatasync unless a test makes it fail as a
/// failing medium would (the system's return value and errno).
struct JournalDisk {
    std::function<int(int fd)> syncData;
};

/// The crash journal of this program's measurement: a file in the journal folder that holds the
/// measurement's settings and every stored point, so that a measurement survives the death of the
/// program. Every call only queues its work and returns; one background thread does all file work
/// in the order of the calls. appendPoint() may come from another thread than the rest (the run's
/// worker, which may be under real-time scheduling): it takes no lock and allocates nothing.
class MeasurementJournal {
public:
    explicit MeasurementJournal(QString directory = journalDirectory(), JournalTiming timing = {},
                                JournalDisk disk = {});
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
    /// Point `index` of the run (0-based, consecutive) at `time` s with `value` V. Not written while
    /// no journal is open. Called from one thread at a time (a change of thread ordered, as the
    /// run's start and stop order it); never waits for the disk or for a lock, and allocates nothing
    /// until the writer has fallen kJournalRoom points behind (it then puts points aside as the
    /// run's news does, see HandOff). Comes before every call made after it on any thread that
    /// has seen it return (a point the owner learnt of through the run's news comes before the
    /// owner's next begin(), markSaved(), ...).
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

    /// Points appended that the writer need not have taken yet before appendPoint() puts points
    /// aside (allocating): at a 1 ms period some 16 s of them.
    static constexpr std::size_t kJournalRoom = 16384;

private:
    struct Point {
        std::uint32_t index = 0;
        double time = 0.0;
        double value = 0.0;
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
    /// A call other than appendPoint(), with the number of points appended before it.
    struct Op {
        std::uint64_t pointsBefore = 0;
        std::variant<JournalSettings, SavedMark, Discard, Begin, Adopt> what;
    };

    void push(std::variant<JournalSettings, SavedMark, Discard, Begin, Adopt> what);
    void run();
    /// Takes the points appended so far, then does `ops` with the points between them in order.
    void process(std::vector<Op>& ops);
    void processOne(Op& op);
    /// The points in `points` (consecutive runs of indexes kept together as records).
    void takePoints(std::span<const Point> points);
    void writeOut();
    void sync(bool force);
    void fail(const QString& text);
    void removeCurrent();
    void remember(std::uint32_t firstIndex, std::span<const double> timeValuePairs);
    void encodePoints(std::uint32_t firstIndex, std::span<const double> timeValuePairs);

    const QString directory_;
    const JournalTiming timing_;
    const JournalDisk disk_;

    // The points on their way from appendPoint() to the writer, and how many were appended (the
    // appending thread's count).
    HandOff<Point> points_{kJournalRoom};
    std::atomic<std::uint64_t> appended_{0};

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
    std::vector<Point> taken_;      ///< the points taken in this pass
    std::uint64_t takenCount_ = 0;  ///< points taken in the passes before
    std::vector<double> pairs_;     ///< room for one record's time and value pairs
    /// A journal was begun or adopted and not discarded since: its records are kept, in memory
    /// while its file cannot be made.
    bool wanted_ = false;
    LockedJournalFile file_;
    std::string unwritten_;
    std::size_t writtenSize_ = 0;
    bool unsynced_ = false;
    std::chrono::steady_clock::time_point lastSync_{};
    /// Bytes from the start of the file known to be on the disk, and the records written after
    /// them: a sync that fails may have lost those, so they are written again and synced before the
    /// failure is over.
    std::size_t syncedSize_ = 0;
    std::string sinceSync_;
    bool syncFailed_ = false;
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
