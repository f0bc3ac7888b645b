// The program's journal on disk: written in the background, deleted when the measurement is
// saved or replaced, left behind when the program ends, and taken up by a later program only
// when no running program holds it.
#include "journal/measurement_journal.h"

#include "base/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace quendra;

JournalSettings settingsWith(const QByteArray& info) {
    JournalSettings s;
    s.startText = QStringLiteral("15.12.2026 11:00:00");
    s.period = 0.5;
    s.parameters = "[Setup]\r\n[Valves]\r\n[Info]\r\n" + info + "\r\n";
    return s;
}

QStringList filesIn(const QString& directory) { return QDir(directory).entryList(QDir::Files | QDir::Hidden); }

JournalContents readAt(const QString& path) { return readJournal(readWholeFile(path)); }

class JournalStore : public testing::Test {
protected:
    QTemporaryDir temp;
    QString dir = temp.path() + QStringLiteral("/state/quendra");
};

TEST_F(JournalStore, DirectoryFollowsTheStateVariable) {
    const QByteArray kept = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/srv/state");
    EXPECT_EQ(journalDirectory(), QStringLiteral("/srv/state/quendra"));
    qputenv("XDG_STATE_HOME", "relative/state");  // not absolute: ignored
    EXPECT_EQ(journalDirectory(), QDir::homePath() + QStringLiteral("/.local/state/quendra"));
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(journalDirectory(), QDir::homePath() + QStringLiteral("/.local/state/quendra"));
    qputenv("XDG_STATE_HOME", kept);
}

TEST_F(JournalStore, LifecycleOfOneProgramsJournal) {
    QString first;
    {
        MeasurementJournal journal(dir);
        journal.begin(settingsWith("first run"));
        for (std::uint32_t i = 0; i < 3; ++i) journal.appendPoint(i, i * 0.5, i + 0.125);
        journal.flush();
        first = journal.path();
        ASSERT_FALSE(first.isEmpty());
        EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("quendra-%1-").arg(::getpid())));
        JournalContents c = readAt(first);
        EXPECT_EQ(c.pointCount(), 3u);
        EXPECT_EQ(c.values[2], 2.125);
        EXPECT_EQ(c.settings->parameters, settingsWith("first run").parameters);

        // A fresh start replaces the journal; the settings follow the operator's edits.
        journal.begin(settingsWith("second run"));
        journal.appendPoint(0, 0.0, 7.0);
        journal.updateSettings(settingsWith("second run, edited"));
        journal.flush();
        EXPECT_EQ(filesIn(dir).size(), 1);
        c = readAt(journal.path());
        EXPECT_EQ(c.pointCount(), 1u);
        EXPECT_EQ(c.settings->parameters, settingsWith("second run, edited").parameters);

        journal.discard();
        journal.appendPoint(1, 0.5, 8.0);  // no journal: nothing to write to
        journal.flush();
        EXPECT_TRUE(journal.path().isEmpty());
        EXPECT_TRUE(filesIn(dir).isEmpty());

        journal.begin(settingsWith("third run"));
        journal.appendPoint(0, 0.0, 1.0);
    }
    // The program ended without saving: the journal stays, whole.
    const QStringList left = filesIn(dir);
    ASSERT_EQ(left.size(), 1);
    const JournalContents c = readAt(dir + u'/' + left[0]);
    EXPECT_EQ(c.pointCount(), 1u);
    EXPECT_EQ(c.settings->parameters, settingsWith("third run").parameters);
}

TEST_F(JournalStore, AMeasurementEmptiedWhileRunningGoesOnFromTheRunsNextPoint) {
    MeasurementJournal journal(dir);
    journal.begin(settingsWith("before New"));
    for (std::uint32_t i = 0; i < 10; ++i) journal.appendPoint(i, i * 0.5, i);
    journal.flush();
    // New: the window had taken points 0..7; 8..12 were still on their way to it, some of them
    // appended even while the old journal was being dropped.
    journal.discard();
    for (std::uint32_t i = 10; i < 13; ++i) journal.appendPoint(i, i * 0.5, i);
    journal.begin(settingsWith("after New"), 8);
    journal.appendPoint(13, 6.5, 13);
    journal.flush();
    const JournalContents c = readAt(journal.path());
    ASSERT_EQ(c.pointCount(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(c.values[k], 8.0 + k);
        EXPECT_EQ(c.times[k], (8.0 + k) * 0.5);
    }
    EXPECT_EQ(c.settings->parameters, settingsWith("after New").parameters);

    // A fresh run numbers from 0 again and takes nothing over.
    journal.begin(settingsWith("fresh"));
    journal.appendPoint(0, 0.0, 42.0);
    journal.flush();
    EXPECT_EQ(readAt(journal.path()).values, std::vector<double>{42.0});
}

TEST_F(JournalStore, PointsReachTheFileWithoutBeingFlushed) {
    MeasurementJournal journal(dir, {std::chrono::milliseconds(20), std::chrono::milliseconds(40)});
    journal.begin(settingsWith("background"));
    journal.flush();
    for (std::uint32_t i = 0; i < 100; ++i) journal.appendPoint(i, i * 0.5, i);
    std::size_t seen = 0;
    for (int wait = 0; wait < 3000 && seen < 100; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seen = readAt(journal.path()).pointCount();
    }
    EXPECT_EQ(seen, 100u);
}

TEST_F(JournalStore, OnlyJournalsOfEndedProgramsAreTakenUp) {
    MeasurementJournal running(dir);
    running.begin(settingsWith("still running"));
    running.appendPoint(0, 0.0, 1.0);
    running.flush();
    {
        MeasurementJournal ended(dir);
        ended.begin(settingsWith("crashed"));
        for (std::uint32_t i = 0; i < 5; ++i) ended.appendPoint(i, i * 0.5, i);
    }
    QDir().mkpath(dir);
    QFile other(dir + QStringLiteral("/notes.qjl"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not a journal");
    other.close();

    std::vector<OrphanJournal> orphans = findOrphanJournals(dir);
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].contents.settings->parameters, settingsWith("crashed").parameters);
    EXPECT_EQ(orphans[0].contents.pointCount(), 5u);
    // While this program holds it, another one starting now finds nothing to take up.
    EXPECT_TRUE(findOrphanJournals(dir).empty());

    // Declining deletes it; the running program's journal and the foreign file stay.
    orphans[0].file.remove();
    orphans.clear();
    EXPECT_TRUE(findOrphanJournals(dir).empty());
    EXPECT_EQ(filesIn(dir).size(), 2);
    EXPECT_TRUE(QFile::exists(running.path()));
}

TEST_F(JournalStore, ARecoveredJournalContinuesAsThisProgramsJournal) {
    QString path;
    {
        MeasurementJournal ended(dir);
        ended.begin(settingsWith("crashed"));
        for (std::uint32_t i = 0; i < 4; ++i) ended.appendPoint(i, i * 0.5, i);
        ended.flush();
        path = ended.path();
    }
    // A record torn by the crash.
    QFile torn(path);
    ASSERT_TRUE(torn.open(QIODevice::Append));
    torn.write("\x20\x00\x00\x00garbage", 11);
    torn.close();

    std::vector<OrphanJournal> orphans = findOrphanJournals(dir);
    ASSERT_EQ(orphans.size(), 1u);
    ASSERT_EQ(orphans[0].contents.pointCount(), 4u);
    MeasurementJournal journal(dir);
    journal.adopt(std::move(orphans[0]));
    journal.appendPoint(4, 2.0, 4.0);
    journal.markSaved(5);
    journal.flush();
    EXPECT_EQ(journal.path(), path);
    const JournalContents c = readAt(path);
    EXPECT_EQ(c.pointCount(), 5u);
    EXPECT_FALSE(c.hasUnsavedPoints());
    EXPECT_EQ(c.readableSize, static_cast<std::size_t>(QFileInfo(path).size()));
    EXPECT_TRUE(findOrphanJournals(dir).empty());  // held by this program now
}

TEST_F(JournalStore, LeftoversOfAnInterruptedCreationAreRemoved) {
    QDir().mkpath(dir);
    QFile leftover(dir + QStringLiteral("/quendra-99999-1.qjl.new"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    EXPECT_TRUE(findOrphanJournals(dir).empty());
    EXPECT_TRUE(filesIn(dir).isEmpty());
}

TEST_F(JournalStore, AJournalThatCannotBeMadeIsReportedAndHoldsNothingBack) {
    QFile blocker(temp.path() + QStringLiteral("/state"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    MeasurementJournal journal(dir);
    journal.begin(settingsWith("nowhere"));
    for (std::uint32_t i = 0; i < 10; ++i) journal.appendPoint(i, i, i);
    journal.flush();
    EXPECT_TRUE(journal.path().isEmpty());
    EXPECT_EQ(journal.lastError(), QStringLiteral("Not a folder: ") + temp.path() + QStringLiteral("/state"));
    journal.appendPoint(10, 10, 10);
    journal.flush();
    EXPECT_FALSE(journal.lastError().isEmpty());  // still failing: the text stays

    // Once the folder can be made, the journal holds the whole measurement and the failure is over.
    ASSERT_TRUE(QFile::remove(temp.path() + QStringLiteral("/state")));
    journal.appendPoint(11, 11, 11);
    journal.flush();
    EXPECT_TRUE(journal.lastError().isEmpty());
    ASSERT_FALSE(journal.path().isEmpty());
    const JournalContents contents = readAt(journal.path());
    ASSERT_EQ(contents.pointCount(), 12u);
    EXPECT_EQ(contents.values.back(), 11.0);
    ASSERT_TRUE(contents.settings.has_value());
    EXPECT_EQ(contents.settings->parameters, settingsWith("nowhere").parameters);
}

}  // namespace
