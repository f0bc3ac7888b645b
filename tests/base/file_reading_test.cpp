#include "base/file_reading.h"
#include "base/ini_file.h"
#include "base/io_error.h"
#include "tests/test_support.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

using quendra::IoError;
using quendra::readFileLimited;
using quendra::test::ScopedSettingsFolder;

namespace {

QString refusal(const QString& path, std::int64_t cap) {
    try {
        readFileLimited(path, cap);
    } catch (const IoError& e) {
        return e.text();
    }
    return QStringLiteral("(read)");
}

QByteArray native(const QString& path) { return QFile::encodeName(path); }

}  // namespace

// Devices and pipes never end by themselves; one that is named as a file is refused at once,
// before a byte is read, and a pipe whose writer is there but idle does not hold the reader.
TEST(FileReading, OnlyRegularFilesAreRead) {
    ScopedSettingsFolder folder;
    const QString fifo = folder.file("pipe");
    ASSERT_EQ(::mkfifo(native(fifo).constData(), 0600), 0);
    const QString link = folder.file("zero-link");
    ASSERT_EQ(::symlink("/dev/zero", native(link).constData()), 0);
    const QString notAFile = QStringLiteral("Not a file: a device, a pipe or a socket");

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(refusal(QStringLiteral("/dev/zero"), std::int64_t{1} << 40), notAFile);
    EXPECT_EQ(refusal(QStringLiteral("/dev/null"), 100), notAFile);
    EXPECT_EQ(refusal(link, 100), notAFile);
    EXPECT_EQ(refusal(fifo, 100), notAFile);  // no writer
    {
        const int writer = ::open(native(fifo).constData(), O_RDWR);  // a writer that sends nothing
        ASSERT_GE(writer, 0);
        EXPECT_EQ(refusal(fifo, 100), notAFile);
        ::close(writer);
    }
    // Generous: only a wait for data that never comes would take anywhere near this.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));

    EXPECT_EQ(refusal(folder.path(), 100), QStringLiteral("Invalid filename"));
    EXPECT_EQ(refusal(folder.file("missing"), 100), QStringLiteral("File not found"));
}

TEST(FileReading, TheLimitIsCheckedBeforeReading) {
    ScopedSettingsFolder folder;
    folder.writeFile("ten", "0123456789");
    EXPECT_EQ(readFileLimited(folder.file("ten"), 10), "0123456789");
    EXPECT_EQ(refusal(folder.file("ten"), 9), QStringLiteral("File too large"));
    EXPECT_EQ(readFileLimited(folder.file("ten"), 0 + 10), "0123456789");
    folder.writeFile("empty", "");
    EXPECT_EQ(readFileLimited(folder.file("empty"), 0), "");

    // A sparse file of a terabyte is refused from its size alone, without memory or time.
    const QString huge = folder.file("huge");
    folder.writeFile("huge", "");
    ASSERT_EQ(::truncate(native(huge).constData(), std::int64_t{1} << 40), 0);
    EXPECT_EQ(refusal(huge, std::int64_t{1} << 30), QStringLiteral("File too large"));
}

// A settings file that is a pipe or too large reads as the defaults and is never overwritten.
TEST(FileReading, SettingsInAPipeOrTooLargeGiveDefaults) {
    ScopedSettingsFolder folder;
    const QString fifo = folder.file("pipe.ini");
    ASSERT_EQ(::mkfifo(native(fifo).constData(), 0600), 0);
    const QString big = folder.file("big.ini");
    folder.writeFile("big.ini", "[Setup]\r\nPeriod=5\r\n");
    ASSERT_EQ(::truncate(native(big).constData(), quendra::kMaxSettingsFileBytes + 1), 0);
    for (const QString& path : {fifo, big}) {
        SCOPED_TRACE(path.toStdString());
        quendra::IniFile ini(path);
        EXPECT_EQ(ini.readString(QStringLiteral("Setup"), QStringLiteral("Period"), QStringLiteral("100")),
                  QStringLiteral("100"));
        ini.writeString(QStringLiteral("Setup"), QStringLiteral("Period"), QStringLiteral("7"));
        EXPECT_THROW(ini.close(), quendra::SettingsWriteError);
    }
    struct stat st {};
    ASSERT_EQ(::stat(native(big).constData(), &st), 0);
    EXPECT_EQ(st.st_size, quendra::kMaxSettingsFileBytes + 1);
}
