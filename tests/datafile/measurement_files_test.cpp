// A measurement is one record: its data file and the companion beside it are saved together or not
// at all, whatever fails or wherever the process dies, and a reader tells a companion of another
// data file.
#include "datafile/measurement_files.h"
#include "base/atomic_file.h"
#include "base/io_error.h"
#include "base/record_write.h"
#include "datafile/data_file.h"
#include "tests/test_support.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <optional>
#include <string>

#include <gtest/gtest.h>

using namespace quendra;
using quendra::test::ScopedSettingsFolder;

namespace {

const std::string kOldData = "[Setup]\r\nPeriod=100\r\n[Data]\r\n1.0000\r\n2.0000\r\n";
const std::string kNewData = "[Setup]\r\nPeriod=250\r\n[Data]\r\n3.0000\r\n4.0000\r\n5.0000\r\n";
const std::string kOldSamples = "[Samples]\r\nUnit=mM\r\n[Sequence]\r\nOld\t1\t2\r\n";
const std::string kNewSamples = "[Samples]\r\nUnit=mM\r\n[Sequence]\r\nNew\t2\t3\r\n";

QStringList entries(const ScopedSettingsFolder& folder) {
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

/// What a reader finds: the data file and its companion, after the completion of an interrupted save.
struct Pair {
    std::string data;
    std::optional<std::string> samples;  ///< without the identity
    CompanionTie tie = CompanionTie::None;
};

Pair readPair(const QString& path) {
    Pair pair;
    pair.data = readDataFile(path).values.empty() ? std::string() : readWholeFile(path);
    const CompanionFile companion = readCompanion(path, 1 << 20);
    pair.tie = companion.tie;
    if (companion.tie != CompanionTie::None)
        pair.samples = companion.bytes.substr(0, companion.bytes.find("[Data file]\r\n"));
    return pair;
}

/// The old pair or the new one, each tied together; never one of each.
void expectOldOrNew(const Pair& pair, std::optional<std::string> newSamples) {
    if (pair.data == kOldData) {
        EXPECT_EQ(pair.samples, kOldSamples);
        EXPECT_EQ(pair.tie, CompanionTie::Belongs);
    } else {
        EXPECT_EQ(pair.data, kNewData);
        EXPECT_EQ(pair.samples, newSamples);
        EXPECT_EQ(pair.tie, newSamples ? CompanionTie::Belongs : CompanionTie::None);
    }
}

void saveNew(const QString& path, const std::optional<std::string>& samples) {
    saveMeasurementFiles(path, kNewData, samples ? std::optional<std::string_view>(*samples) : std::nullopt);
}

}  // namespace

// Every write-side call of one save made to fail, and the process ended at each of them: the
// pair on the disk is the old one or the new one as soon as it is read, and the next save leaves
// nothing behind.
TEST(MeasurementFiles, AFailureOrACrashAtAnyCallOfASaveLeavesTheOldPairOrTheNew) {
    for (const std::optional<std::string>& samples :
         {std::optional<std::string>(kNewSamples), std::optional<std::string>()}) {
        SCOPED_TRACE(samples ? "with a companion" : "without one: the old companion goes");
        int calls = 0;
        {
            ScopedSettingsFolder folder;
            saveMeasurementFiles(folder.file("run.qnd"), kOldData, kOldSamples);
            countWriteCalls();
            saveNew(folder.file("run.qnd"), samples);
            calls = writeCallsCounted();
        }
        ASSERT_GT(calls, 8);
        for (int call = 0; call < calls; ++call) {
            for (const WriteCallFault fault : {WriteCallFault::Fail, WriteCallFault::EndProcess}) {
                SCOPED_TRACE(testing::Message()
                             << "call " << call << (fault == WriteCallFault::Fail ? " fails" : " ends the process"));
                ScopedSettingsFolder folder;
                const QString path = folder.file("run.qnd");
                saveMeasurementFiles(path, kOldData, kOldSamples);
                if (fault == WriteCallFault::Fail) {
                    planWriteCallFault(call, fault, ENOSPC);
                    bool failed = false;
                    try {
                        saveNew(path, samples);
                    } catch (const IoError& error) {
                        failed = true;
                        EXPECT_TRUE(error.text().startsWith(folder.path())) << error.text().toStdString();
                    }
                    countWriteCalls();
                    EXPECT_TRUE(failed);
                } else {
                    const pid_t child = ::fork();
                    ASSERT_GE(child, 0);
                    if (child == 0) {
                        planWriteCallFault(call, fault);
                        try {
                            saveNew(path, samples);
                        } catch (...) {
                        }
                        ::_exit(0);
                    }
                    int status = 0;
                    ASSERT_EQ(::waitpid(child, &status, 0), child);
                    ASSERT_TRUE(WIFEXITED(status));
                    EXPECT_EQ(WEXITSTATUS(status), kWriteFaultExitStatus);
                }
                expectOldOrNew(readPair(path), samples);

                saveNew(path, samples);
                expectOldOrNew(readPair(path), samples);
                EXPECT_EQ(readWholeFile(path), kNewData);
                EXPECT_EQ(entries(folder),
                          samples ? (QStringList{"run.qnd", "run.qnd.samples"}) : QStringList{"run.qnd"});
            }
        }
    }
}

TEST(MeasurementFiles, AReadOnlyCompanionLeavesTheOldDataFileExactlyAsItWas) {
    ScopedSettingsFolder folder;
    const QString path = folder.file("run.qnd");
    saveMeasurementFiles(path, kOldData, kOldSamples);
    ::chmod(QFile::encodeName(companionFileName(path)).constData(), 0444);
    try {
        saveNew(path, kNewSamples);
        FAIL() << "no failure";
    } catch (const IoError& error) {
        EXPECT_EQ(error.text(), companionFileName(path) + QStringLiteral(": File access denied"));
    }
    EXPECT_EQ(readWholeFile(path), kOldData);
    EXPECT_EQ(readPair(path).tie, CompanionTie::Belongs);
    EXPECT_EQ(entries(folder), (QStringList{"run.qnd", "run.qnd.samples"}));
}

TEST(MeasurementFiles, ACompanionOfAnotherDataFileIsTold) {
    ScopedSettingsFolder folder;
    const QString path = folder.file("run.qnd");
    saveMeasurementFiles(path, kOldData, kOldSamples);
    const QByteArray oldCompanion = folder.readFile("run.qnd.samples");
    saveMeasurementFiles(path, kNewData, kNewSamples);
    EXPECT_EQ(readPair(path).tie, CompanionTie::Belongs);

    // The old run's companion beside the new data file (copied back by hand, or a reader of the
    // two files before they were one record).
    folder.writeFile("run.qnd.samples", oldCompanion);
    EXPECT_EQ(readPair(path).tie, CompanionTie::Foreign);
    // A data file changed by hand is still the same measurement (the digests of the record tell
    // what changed); the same run saved again with other points is not.
    folder.writeFile("run.qnd.samples", oldCompanion);
    folder.writeFile("run.qnd", "[Setup]\r\nPeriod=100\r\n[Info]\r\nedited\r\n[Data]\r\n1.5000\r\n2.0000\r\n");
    EXPECT_EQ(readPair(path).tie, CompanionTie::Belongs);
    folder.writeFile("run.qnd", QByteArray::fromStdString(kOldData + "3.0000\r\n"));
    EXPECT_EQ(readPair(path).tie, CompanionTie::Foreign);
    // A companion written before companions carried the identity is taken as it is.
    folder.writeFile("run.qnd.samples", QByteArray::fromStdString(kOldSamples));
    EXPECT_EQ(readPair(path).tie, CompanionTie::Unmarked);
    // A copy of the pair elsewhere still belongs together.
    ScopedSettingsFolder other;
    saveMeasurementFiles(path, kNewData, kNewSamples);
    ASSERT_TRUE(QFile::copy(path, other.file("copy.qnd")));
    ASSERT_TRUE(QFile::copy(companionFileName(path), other.file("copy.qnd.samples")));
    EXPECT_EQ(readPair(other.file("copy.qnd")).tie, CompanionTie::Belongs);

    // A new method saved into the measurement keeps the tie.
    saveCompanion(path, kOldSamples);
    EXPECT_EQ(readPair(path).tie, CompanionTie::Belongs);
    EXPECT_EQ(readPair(path).samples, kOldSamples);
}

TEST(MeasurementFiles, AnExistingDataFileIsKeptWhenAskedAndALockedOneIsRefused) {
    ScopedSettingsFolder folder;
    const QString path = folder.file("run.qnd");
    saveMeasurementFiles(path, kOldData, kOldSamples);
    try {
        saveMeasurementFiles(path, kNewData, kNewSamples, ExistingFirstFile::Keep);
        FAIL() << "replaced";
    } catch (const IoError& error) {
        EXPECT_EQ(error.text(), path + QStringLiteral(": exists already; not replaced"));
    }
    EXPECT_EQ(readWholeFile(path), kOldData);

    // Another program (a run from the command line) holds the lock of the data file.
    const int fd = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    try {
        saveMeasurementFiles(path, kNewData, kNewSamples);
        FAIL() << "written beside the lock";
    } catch (const IoError& error) {
        EXPECT_TRUE(error.text().contains(QStringLiteral("another run is writing it"))) << error.text().toStdString();
    }
    ::close(fd);
    EXPECT_EQ(readWholeFile(path), kOldData);
}
