#include "journal/measurement_journal.h"

#include "base/io_error.h"
#include "base/log_categories.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace quendra {

using SteadyClock = std::chrono::steady_clock;

MeasurementJournal::MeasurementJournal(QString directory, JournalTiming timing, JournalDisk disk)
    : directory_(std::move(directory)), timing_(timing), disk_(std::move(disk)), thread_([this] { run(); }) {}

MeasurementJournal::~MeasurementJournal() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void MeasurementJournal::push(std::variant<JournalSettings, SavedMark, Discard, Begin, Adopt> what) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(Op{appended_.load(std::memory_order_acquire), std::move(what)});
    }
    wake_.notify_one();
}

void MeasurementJournal::begin(const JournalSettings& settings, std::uint32_t firstIndex) {
    push(Begin{settings, firstIndex});
}
void MeasurementJournal::adopt(OrphanJournal orphan) { push(Adopt{std::move(orphan)}); }
void MeasurementJournal::updateSettings(const JournalSettings& settings) { push(settings); }
void MeasurementJournal::markSaved(std::uint32_t pointCount) { push(SavedMark{pointCount}); }
void MeasurementJournal::discard() { push(Discard{}); }

void MeasurementJournal::appendPoint(std::uint32_t index, double time, double value) {
    // The writer takes the points at its next pass; nothing here waits for it, nor wakes it.
    points_.push({index, time, value});
    appended_.store(appended_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void MeasurementJournal::flush() {
    std::unique_lock lock(mutex_);
    // Each caller waits for its own ticket: with flushDone_ at 4, two callers get 5 and 6, and a
    // pass that saw 6 releases both. A failed pass counts as done too, so the outcome has to be
    // read from lastError().
    const std::uint64_t ticket = ++flushRequested_;
    wake_.notify_one();
    done_.wait(lock, [&] { return flushDone_ >= ticket; });
}

QString MeasurementJournal::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

QString MeasurementJournal::lastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

void MeasurementJournal::run() {
    pthread_setname_np(pthread_self(), "quendra-journal");
    auto nextWrite = SteadyClock::now() + timing_.writeInterval;
    std::unique_lock lock(mutex_);
    for (;;) {
        // A pass is due at the write interval, and when the last write must reach the disk.
        auto due = nextWrite;
        if (unsynced_) due = std::min(due, lastSync_ + timing_.syncInterval);
        wake_.wait_until(lock, due, [&] { return stopping_ || flushRequested_ != flushDone_; });
        std::vector<Op> ops;
        ops.swap(pending_);
        const bool stop = stopping_;
        const std::uint64_t ticket = flushRequested_;
        const bool force = stop || ticket != flushDone_;
        lock.unlock();

        passWrote_ = passFailed_ = passRestarted_ = false;
        process(ops);
        writeOut();
        sync(force);

        lock.lock();
        // A failure is over once the journal was written again (and, after a failed sync, synced
        // again), or was replaced or discarded.
        if (!passFailed_ && (passWrote_ || passRestarted_) && !syncFailed_ && !lastError_.isEmpty()) {
            qCWarning(lcJournal).noquote() << "crash journal written again" << file_.path();
            lastError_.clear();
        }
        path_ = file_.isOpen() ? file_.path() : QString();
        flushDone_ = ticket;
        done_.notify_all();
        if (stop && pending_.empty()) break;
        const auto now = SteadyClock::now();
        if (now >= nextWrite) nextWrite = now + timing_.writeInterval;
    }
    lock.unlock();
    file_.close();
}

void MeasurementJournal::process(std::vector<Op>& ops) {
    // Every point appended before one of the calls in `ops` was queued is in the hand-off now.
    taken_.clear();
    points_.take([this](const Point& point) { taken_.push_back(point); });
    const std::span<const Point> taken(taken_);
    std::size_t done = 0;
    for (Op& op : ops) {
        const std::uint64_t before = op.pointsBefore > takenCount_ ? op.pointsBefore - takenCount_ : 0;
        const std::size_t upTo = static_cast<std::size_t>(std::min<std::uint64_t>(before, taken.size()));
        if (upTo > done) {
            takePoints(taken.subspan(done, upTo - done));
            done = upTo;
        }
        processOne(op);
    }
    takePoints(taken.subspan(done));
    takenCount_ += taken.size();
}

void MeasurementJournal::takePoints(std::span<const Point> points) {
    while (!points.empty()) {
        std::size_t count = 1;
        while (count < points.size() && count < kMaxJournalBatchPoints &&
               points[count].index == points[0].index + count)
            ++count;
        pairs_.clear();
        for (const Point& point : points.first(count)) {
            pairs_.push_back(point.time);
            pairs_.push_back(point.value);
        }
        remember(points[0].index, pairs_);
        encodePoints(points[0].index, pairs_);
        points = points.subspan(count);
    }
}

void MeasurementJournal::processOne(Op& op) {
    auto& what = op.what;
    if (auto* settings = std::get_if<JournalSettings>(&what)) {
        if (wanted_ && *settings != lastSettings_) {
            encodeSettingsRecord(*settings, unwritten_);
            lastSettings_ = std::move(*settings);
        }
    } else if (auto* saved = std::get_if<SavedMark>(&what)) {
        if (wanted_) encodeSavedRecord(saved->pointCount, unwritten_);
    } else if (std::holds_alternative<Discard>(what)) {
        removeCurrent();
        passRestarted_ = true;
    } else if (auto* start = std::get_if<Begin>(&what)) {
        removeCurrent();
        passRestarted_ = true;
        wanted_ = true;
        firstIndex_ = start->firstIndex;
        encodeSettingsRecord(start->settings, unwritten_);
        lastSettings_ = std::move(start->settings);
        if (firstIndex_ == 0) {
            recentPairs_.clear();  // a fresh run numbers its points from 0 again
            recentFirst_ = 0;
        } else {
            encodePoints(recentFirst_, recentPairs_);
        }
        // The new journal is on the disk before the first point is measured.
        writeOut();
        sync(true);
    } else if (auto* adopted = std::get_if<Adopt>(&what)) {
        removeCurrent();
        passRestarted_ = true;
        wanted_ = true;
        file_ = std::move(adopted->orphan.file);
        firstIndex_ = 0;
        recentPairs_.clear();
        recentFirst_ = 0;
        lastSettings_ = adopted->orphan.contents.settings;
        // Records are appended after whatever the file holds: nothing in it is ever overwritten.
        struct stat info {};
        if (::fstat(file_.fd(), &info) == 0) {
            writtenSize_ = static_cast<std::size_t>(info.st_size);
        } else {
            writtenSize_ = adopted->orphan.contents.readableSize;
            fail(IoError::fromErrno(errno).text());
        }
        syncedSize_ = writtenSize_;
    }
}

void MeasurementJournal::remember(std::uint32_t firstIndex, std::span<const double> timeValuePairs) {
    constexpr std::size_t kRecentPairs = 2 * std::size_t{kMaxJournalBatchPoints};
    if (recentFirst_ + recentPairs_.size() / 2 != firstIndex) {
        recentPairs_.clear();
        recentFirst_ = firstIndex;
    }
    recentPairs_.insert(recentPairs_.end(), timeValuePairs.begin(), timeValuePairs.end());
    if (recentPairs_.size() > 2 * kRecentPairs) {
        const std::size_t drop = recentPairs_.size() - kRecentPairs;
        recentPairs_.erase(recentPairs_.begin(), recentPairs_.begin() + static_cast<std::ptrdiff_t>(drop));
        recentFirst_ += static_cast<std::uint32_t>(drop / 2);
    }
}

void MeasurementJournal::encodePoints(std::uint32_t firstIndex, std::span<const double> timeValuePairs) {
    if (!wanted_) return;
    // Points before the journal's first one belong to a measurement that was emptied.
    if (firstIndex < firstIndex_) {
        const std::size_t skip = std::min<std::size_t>(firstIndex_ - firstIndex, timeValuePairs.size() / 2);
        timeValuePairs = timeValuePairs.subspan(2 * skip);
        firstIndex = firstIndex_;
    }
    while (!timeValuePairs.empty()) {
        const std::size_t count = std::min<std::size_t>(timeValuePairs.size() / 2, kMaxJournalBatchPoints);
        encodePointsRecord(firstIndex - firstIndex_, timeValuePairs.first(2 * count), unwritten_);
        timeValuePairs = timeValuePairs.subspan(2 * count);
        firstIndex += static_cast<std::uint32_t>(count);
    }
}

void MeasurementJournal::writeOut() {
    if (!wanted_) {
        unwritten_.clear();
        return;
    }
    // A journal that could not be made is tried again at every pass; until then its records wait
    // in memory, so that it holds the whole measurement once it exists.
    if (!file_.isOpen()) {
        try {
            file_ = createJournalFile(directory_);
        } catch (const IoError& error) {
            fail(error.text());
            return;
        }
        writtenSize_ = kJournalMagic.size();
        syncedSize_ = writtenSize_;  // the new file is on the disk with its header
        sinceSync_.clear();
        passWrote_ = true;
    }
    std::string_view rest(unwritten_);
    std::size_t at = writtenSize_;
    while (!rest.empty()) {
        const ssize_t n = ::pwrite(file_.fd(), rest.data(), rest.size(), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Nothing half-written stays behind the last whole record; the next pass tries again.
            const int error = n < 0 ? errno : ENOSPC;
            if (::ftruncate(file_.fd(), static_cast<off_t>(writtenSize_)) != 0) {
                // The next write goes to the same offset and covers the remnant all the same.
            }
            fail(IoError::fromErrno(error).text());
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
        at += static_cast<std::size_t>(n);
    }
    if (!unwritten_.empty()) {
        unsynced_ = true;
        passWrote_ = true;
    }
    writtenSize_ = at;
    sinceSync_ += unwritten_;
    unwritten_.clear();
}

void MeasurementJournal::sync(bool force) {
    if (!unsynced_ || !file_.isOpen()) return;
    const auto now = SteadyClock::now();
    if (!force && now < lastSync_ + timing_.syncInterval) return;
    lastSync_ = now;
    const int result = disk_.syncData ? disk_.syncData(file_.fd()) : ::fdatasync(file_.fd());
    if (result != 0) {
        // The pages of the records since the last good sync may be gone from the disk's cache
        // without reaching it: they are written again, and the failure lasts until a sync holds.
        fail(IoError::fromErrno(errno).text());
        syncFailed_ = true;
        unwritten_.insert(0, sinceSync_);
        sinceSync_.clear();
        writtenSize_ = syncedSize_;
        return;
    }
    syncedSize_ = writtenSize_;
    sinceSync_.clear();
    syncFailed_ = false;
    unsynced_ = false;
}

void MeasurementJournal::fail(const QString& text) {
    passFailed_ = true;
    std::lock_guard lock(mutex_);
    // Told once, not at every pass that fails the same way.
    if (text != lastError_) qCWarning(lcJournal).noquote() << "crash journal not written:" << text << file_.path();
    lastError_ = text;
}

void MeasurementJournal::removeCurrent() {
    wanted_ = false;
    file_.remove();
    unwritten_.clear();
    writtenSize_ = 0;
    unsynced_ = false;
    syncedSize_ = 0;
    sinceSync_.clear();
    syncFailed_ = false;
    lastSettings_.reset();
}

}  // namespace quendra
