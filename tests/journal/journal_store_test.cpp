// The program's journal on disk: written in the background, deleted when the measurement is
// saved or replaced, left behind when the program ends, and taken up by a later program only
// when no running program holds it.
#include "journal/measurement_journal.h"

#include "base/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + QStringLiteral("/pipe.qjl")).constData(), 0600), 0);  // never waited for

    std::vector<LeftJournal> left = findLeftJournals(dir);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].settings->startText, settingsWith("crashed").startText);
    EXPECT_EQ(left[0].pointCount, 5u);
    EXPECT_TRUE(left[0].unsavedPoints);
    EXPECT_TRUE(left[0].intact());

    // While this program holds it, another one starting now cannot take it or delete it.
    std::optional<OrphanJournal> taken = takeLeftJournal(left[0]);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->contents.settings->parameters, settingsWith("crashed").parameters);
    EXPECT_EQ(taken->contents.pointCount(), 5u);
    EXPECT_TRUE(findLeftJournals(dir).empty());
    EXPECT_FALSE(takeLeftJournal(left[0]));
    EXPECT_FALSE(removeLeftJournal(left[0]));
    taken.reset();

    // Declining deletes it; the running program's journal and the foreign files stay.
    EXPECT_TRUE(removeLeftJournal(left[0]));
    EXPECT_TRUE(findLeftJournals(dir).empty());
    EXPECT_EQ(filesIn(dir).size(), 2);
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/pipe.qjl")));
    EXPECT_TRUE(QFile::exists(running.path()));
}

// A file in the journal folder larger than any journal this program writes is neither read (a
// sparse file costs no disk, but reading it would take its whole size in memory) nor removed.
TEST_F(JournalStore, AFileLargerThanAnyJournalIsLeftAlone) {
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/quendra-1-1.qjl");
    QFile huge(path);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(kJournalMagic.data(), static_cast<qint64>(kJournalMagic.size()));
    ASSERT_TRUE(huge.resize(kMaxJournalBytes + 1));
    huge.close();
    EXPECT_TRUE(findLeftJournals(dir).empty());
    EXPECT_TRUE(QFile::exists(path));
}

// A journal found while looking through the folder is taken only as the same file.
TEST_F(JournalStore, AJournalReplacedSinceItWasFoundIsNotTaken) {
    QString path;
    {
        MeasurementJournal ended(dir);
        ended.begin(settingsWith("crashed"));
        ended.appendPoint(0, 0.0, 1.0);
        ended.flush();
        path = ended.path();
    }
    const std::vector<LeftJournal> left = findLeftJournals(dir);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".old")));
    ASSERT_TRUE(QFile::copy(path + QStringLiteral(".old"), path));
    EXPECT_FALSE(takeLeftJournal(left[0]));
    EXPECT_FALSE(removeLeftJournal(left[0]));
    EXPECT_TRUE(QFile::exists(path));
}

// Every journal is opened, read and closed in turn: a folder of many leftovers is read whole under
// a limit of open files far below their number.
TEST_F(JournalStore, ManyJournalsAreReadOneOpenFileAtATime) {
    QDir().mkpath(dir);
    constexpr int kJournals = 300;
    for (int n = 0; n < kJournals; ++n) {
        std::string bytes(kJournalMagic);
        encodeSettingsRecord(settingsWith("left " + QByteArray::number(n)), bytes);
        const std::vector<double> pairs{0.0, 1.0, 0.5, 2.0};
        encodePointsRecord(0, pairs, bytes);
        QFile file(dir + QStringLiteral("/quendra-%1-1.qjl").arg(100000 + n));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    struct rlimit kept {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &kept), 0);
    struct rlimit low = kept;
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const std::vector<LeftJournal> left = findLeftJournals(dir);
    ::setrlimit(RLIMIT_NOFILE, &kept);
    ASSERT_EQ(left.size(), static_cast<std::size_t>(kJournals));
    for (const LeftJournal& j : left) {
        EXPECT_EQ(j.pointCount, 2u);
        EXPECT_TRUE(j.settings && j.settings->parameters.isEmpty());  // only what the question needs
    }
}

TEST_F(JournalStore, ARecoveredJournalContinuesAsThisProgramsJournalWithoutLosingAByte) {
    QString path;
    {
        MeasurementJournal ended(dir);
        ended.begin(settingsWith("crashed"));
        for (std::uint32_t i = 0; i < 4; ++i) ended.appendPoint(i, i * 0.5, i);
        ended.flush();
        path = ended.path();
    }
    // A record torn by the crash.
    const QByteArray torn("\x20\x00\x00\x00garbage", 11);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(torn);
    file.close();
    const QByteArray before = QByteArray::fromStdString(readWholeFile(path));

    std::vector<LeftJournal> left = findLeftJournals(dir);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(left[0].intact());
    std::optional<OrphanJournal> orphan = takeLeftJournal(left[0]);
    ASSERT_TRUE(orphan);
    ASSERT_EQ(orphan->contents.pointCount(), 4u);
    MeasurementJournal journal(dir);
    journal.adopt(std::move(*orphan));
    journal.appendPoint(4, 2.0, 4.0);
    journal.markSaved(5);
    journal.flush();
    EXPECT_EQ(journal.path(), path);
    const std::string after = readWholeFile(path);
    EXPECT_TRUE(QByteArray::fromStdString(after).startsWith(before));  // appended, nothing cut
    const JournalContents c = readJournal(after);
    EXPECT_EQ(c.pointCount(), 5u);
    EXPECT_EQ(c.lostPoints, 0u);
    EXPECT_FALSE(c.hasUnsavedPoints());
    EXPECT_TRUE(findLeftJournals(dir).empty());  // held by this program now
}

TEST_F(JournalStore, ADamagedJournalIsKeptAsideNeverOverAnother) {
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/quendra-7-1.qjl");
    for (int n = 1; n <= 2; ++n) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kJournalMagic.data(), static_cast<qint64>(kJournalMagic.size()));
        file.write("damage " + QByteArray::number(n));
        file.close();
        const std::vector<LeftJournal> left = findLeftJournals(dir);
        ASSERT_EQ(left.size(), 1u);
        std::optional<OrphanJournal> orphan = takeLeftJournal(left[0]);
        ASSERT_TRUE(orphan);
        const QString aside = keepJournalAside(orphan->file);
        EXPECT_EQ(aside,
                  n == 1 ? path + QStringLiteral(".damaged") : dir + QStringLiteral("/quendra-7-1-2.qjl.damaged"));
        EXPECT_EQ(orphan->file.path(), aside);
    }
    EXPECT_TRUE(findLeftJournals(dir).empty());
    EXPECT_EQ(readWholeFile(path + QStringLiteral(".damaged")), std::string(kJournalMagic) + "damage 1");
    EXPECT_EQ(readWholeFile(dir + QStringLiteral("/quendra-7-1-2.qjl.damaged")),
              std::string(kJournalMagic) + "damage 2");
}

// Only this program's own leftovers of a journal's creation go; anything else named like one stays.
TEST_F(JournalStore, OnlyOwnLeftoversOfAnInterruptedCreationAreRemoved) {
    QDir().mkpath(dir);
    const auto make = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return dir + u'/' + name;
    };
    const QByteArray header(kJournalMagic.data(), static_cast<qsizetype>(kJournalMagic.size()));
    make(QStringLiteral("quendra-99999-1.qjl.new"), {});              // crashed before the header
    make(QStringLiteral("quendra-99999-2.qjl.new"), header.left(5));  // in the middle of it
    make(QStringLiteral("quendra-99999-3.qjl.new"), header);          // before linking
    // Between linking and unlinking: the journal under both names.
    QByteArray journalBytes = header;
    journalBytes += "\x01\x00\x00\x00";
    const QString linked = make(QStringLiteral("quendra-99999-4.qjl"), journalBytes);
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(),
                     QFile::encodeName(dir + QStringLiteral("/quendra-99999-4.qjl.new")).constData()),
              0);

    const QStringList kept{
        make(QStringLiteral("notes.qjl.new"), {}),
        make(QStringLiteral("quendra-99999-5.qjl.new"), "precious data"),
        make(QStringLiteral("quendra-99999-6.qjl.new"), header + "more than a creation writes"),
    };
    QStringList keptNames;
    for (const QString& path : kept) keptNames << QFileInfo(path).fileName();
    // A second name of another file.
    const QString other = temp.path() + QStringLiteral("/precious.txt");
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(header);
    }
    ASSERT_EQ(::link(QFile::encodeName(other).constData(),
                     QFile::encodeName(dir + QStringLiteral("/quendra-99999-7.qjl.new")).constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(other).constData(),
                        QFile::encodeName(dir + QStringLiteral("/quendra-99999-8.qjl.new")).constData()),
              0);
    keptNames << QStringLiteral("quendra-99999-7.qjl.new") << QStringLiteral("quendra-99999-8.qjl.new");
    // Another user's.
    const QString foreign = make(QStringLiteral("quendra-99999-9.qjl.new"), {});
    const bool chowned = ::geteuid() == 0 && ::chown(QFile::encodeName(foreign).constData(), 4242, 4242) == 0;
    if (chowned) keptNames << QStringLiteral("quendra-99999-9.qjl.new");

    findLeftJournals(dir);
    QStringList expected = keptNames;
    expected << QStringLiteral("quendra-99999-4.qjl");
    expected.sort();
    QStringList found = filesIn(dir);
    found.sort();
    EXPECT_EQ(found, expected);
    EXPECT_EQ(readWholeFile(other), std::string(kJournalMagic));
}

// A sync that fails may leave the records written since the last good one off the disk (here they
// are cut off, as a medium that dropped them would): the failure is told until a sync holds again,
// and those records are written again, so that the journal still holds every point.
TEST_F(JournalStore, AFailedSyncIsToldUntilOneHoldsAndItsRecordsAreWrittenAgain) {
    std::atomic<bool> failing{false};
    off_t onDisk = 0;
    JournalDisk disk;
    disk.syncData = [&](int fd) {
        if (failing) {
            if (::ftruncate(fd, onDisk) != 0) return -1;
            errno = EIO;
            return -1;
        }
        const int result = ::fdatasync(fd);
        struct stat st {};
        if (result == 0 && ::fstat(fd, &st) == 0) onDisk = st.st_size;
        return result;
    };
    MeasurementJournal journal(dir, {}, disk);
    journal.begin(settingsWith("sync"));
    for (std::uint32_t i = 0; i < 5; ++i) journal.appendPoint(i, i, i);
    journal.flush();
    EXPECT_TRUE(journal.lastError().isEmpty());

    failing = true;
    for (std::uint32_t i = 5; i < 10; ++i) journal.appendPoint(i, i, i);
    journal.flush();
    EXPECT_EQ(journal.lastError(), QStringLiteral("I/O error 5"));
    journal.appendPoint(10, 10, 10);
    journal.flush();
    EXPECT_EQ(journal.lastError(), QStringLiteral("I/O error 5")) << "written is not synced";

    failing = false;
    journal.flush();
    EXPECT_TRUE(journal.lastError().isEmpty());
    const JournalContents contents = readAt(journal.path());
    EXPECT_TRUE(contents.intact());
    ASSERT_EQ(contents.pointCount(), 11u);
    for (std::uint32_t i = 0; i < 11; ++i) EXPECT_EQ(contents.values[i], i);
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
