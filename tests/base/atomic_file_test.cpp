/*
 * Tests writes that replace a file as a whole: on success the new contents stand under the old
 * name, and a failure before the replace leaves the old file untouched. Tests write into folders
 * of their own and list them with entries(), so that a forgotten temporary file shows up. Some
 * failures are planted with failNextAtomicWrite(), which affects the next write only; others come
 * from real permissions, links and locks. Errors arrive as IoError, whose text is meant for the
 * operator.
 */
#include "base/atomic_file.h"
#include "base/io_error.h"
#include "tests/test_support.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

using quendra::AtomicWriteStep;
using quendra::test::ScopedSettingsFolder;

namespace {

// Hidden files are listed too, so a leftover whose name begins with a dot is not missed.
// Subfolders are left out, and sorting by name lets the list be compared directly.
QStringList entries(const ScopedSettingsFolder& folder) {
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

mode_t modeOf(const QString& path) {
    // Zeroed first, so a stat() that fails yields mode 0, which matches none of the modes expected
    // below. The mask drops the file type and keeps the permission and special bits.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

}  // namespace

TEST(AtomicFile, ReplacesAndLeavesNoTemporaryFile) {
    ScopedSettingsFolder folder;
    folder.writeFile("f.txt", "old");
    quendra::writeFileAtomically(folder.file("f.txt"), "new contents");
    EXPECT_EQ(folder.readFile("f.txt"), QByteArray("new contents"));
    EXPECT_EQ(entries(folder), QStringList{"f.txt"});
    EXPECT_EQ(quendra::readWholeFile(folder.file("f.txt")), "new contents");
}

TEST(AtomicFile, FailuresCarryTheOperatorsText) {
    try {
        quendra::writeFileAtomically("/nonexistent-folder/f.txt", "x");
        FAIL();
    } catch (const quendra::IoError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("File not found"));
    }
    try {
        quendra::readWholeFile("/nonexistent-folder/f.txt");
        FAIL();
    } catch (const quendra::IoError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("File not found"));
    }
    // On Linux these are ENOSPC, EACCES and EIO. An error without a text of its own is shown by
    // its number.
    EXPECT_EQ(quendra::ioErrorMessage(28), "Disk full");
    EXPECT_EQ(quendra::ioErrorMessage(13), "File access denied");
    EXPECT_EQ(quendra::ioErrorMessage(5), "I/O error 5");
}

TEST(AtomicFile, NamesUpToTheLongestTheSystemAllows) {
    ScopedSettingsFolder folder;
    // Linux file systems commonly allow 255 bytes in a name. A temporary name made by lengthening
    // the target's own would fail here, though the target itself is allowed.
    for (int length : {248, 250, 255}) {
        SCOPED_TRACE(length);
        const QString name = QString(length - 4, u'n') + QStringLiteral(".qnd");
        quendra::writeFileAtomically(folder.file(name), "first");
        // The first write creates the file and the second replaces it, so both ways are tried at
        // each length.
        quendra::writeFileAtomically(folder.file(name), "second");
        EXPECT_EQ(folder.readFile(name), QByteArray("second"));
    }
    EXPECT_EQ(entries(folder).size(), 3);
}

TEST(AtomicFile, AFailedStepLeavesTheOldFileAndNoTemporary) {
    struct Case {
        AtomicWriteStep step;
        int error;
        const char* message;
    };
    const Case cases[] = {
        {AtomicWriteStep::Write, ENOSPC, "Disk full"},
        {AtomicWriteStep::Sync, EIO, "I/O error 5"},
        {AtomicWriteStep::Permissions, EPERM, "File access denied"},
        {AtomicWriteStep::Rename, EXDEV, "I/O error 18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        ScopedSettingsFolder folder;
        folder.writeFile("run.qnd", "old data\r\n");
        // Planned anew for each case, because one planned failure serves a single write.
        quendra::failNextAtomicWrite(c.step, c.error, 3);
        try {
            quendra::writeFileAtomically(folder.file("run.qnd"), std::string(100000, 'x'));
            // Unlike FAIL(), this does not leave the test, so the checks below and the remaining
            // steps still run.
            ADD_FAILURE() << "no failure reported";
        } catch (const quendra::IoError& e) {
            EXPECT_EQ(e.text().toStdString(), c.message);
        }
        EXPECT_EQ(folder.readFile("run.qnd"), QByteArray("old data\r\n"));
        EXPECT_EQ(entries(folder), QStringList{"run.qnd"});
        // The planned failure is used up: the next write goes through.
        quendra::writeFileAtomically(folder.file("run.qnd"), "new");
        EXPECT_EQ(folder.readFile("run.qnd"), QByteArray("new"));
    }
}

TEST(AtomicFile, AFailedFolderSyncIsReportedAfterTheReplace) {
    ScopedSettingsFolder folder;
    quendra::failNextAtomicWrite(AtomicWriteStep::FolderSync, EIO);
    // The folder is synced after the rename, so the new file is already in place when the error is
    // thrown. A caller must not take an IoError as proof that the old contents are still there.
    EXPECT_THROW(quendra::writeFileAtomically(folder.file("f.txt"), "new"), quendra::IoError);
    EXPECT_EQ(entries(folder), QStringList{"f.txt"});
}

TEST(AtomicFile, KeepsPermissionsAndGivesNewFilesTheUsualMode) {
    ScopedSettingsFolder folder;
    // 0640 differs from the 0644 a new file gets under the usual umask, so the check shows that
    // the mode was carried over from the old file.
    folder.writeFile("kept.ini", "old");
    ::chmod(QFile::encodeName(folder.file("kept.ini")).constData(), 0640);
    quendra::writeFileAtomically(folder.file("kept.ini"), "new");
    EXPECT_EQ(modeOf(folder.file("kept.ini")), 0640u);

    // The umask belongs to the whole process, so it is set to a known value and put back
    // afterwards. A new file gets 0666 without the bits of 022, which is 0644.
    const mode_t mask = ::umask(022);
    quendra::writeFileAtomically(folder.file("fresh.ini"), "new");
    ::umask(mask);
    EXPECT_EQ(modeOf(folder.file("fresh.ini")), 0644u);
}

TEST(AtomicFile, AFileWithoutWritePermissionIsNotReplaced) {
    ScopedSettingsFolder folder;
    folder.writeFile("quendra.ini", "old");
    ::chmod(QFile::encodeName(folder.file("quendra.ini")).constData(), 0444);
    // A rename needs write permission on the folder only, so the system would let a read-only file
    // be replaced. The refusal has to come from a check of the file's own permissions.
    try {
        quendra::writeFileAtomically(folder.file("quendra.ini"), "new");
        FAIL();
    } catch (const quendra::IoError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("File access denied"));
    }
    EXPECT_EQ(folder.readFile("quendra.ini"), QByteArray("old"));
    EXPECT_EQ(modeOf(folder.file("quendra.ini")), 0444u);
}

TEST(AtomicFile, WritesThroughSymbolicLinksToTheTargetsFolder) {
    ScopedSettingsFolder links;
    ScopedSettingsFolder store;
    QDir().mkpath(store.file("sub"));
    store.writeFile("sub/run.qnd", "old");
    // An absolute link, and a relative one reached through another link.
    ASSERT_TRUE(QFile::link(store.file("sub/run.qnd"), links.file("abs.qnd")));
    // A relative link counts from the folder that holds it, here store, and not from the working
    // directory or from the folder of the link that led to it. The path is chain.qnd, rel.qnd,
    // then sub/run.qnd.
    ASSERT_EQ(::symlink("sub/run.qnd", QFile::encodeName(store.file("rel.qnd")).constData()), 0);
    ASSERT_TRUE(QFile::link(store.file("rel.qnd"), links.file("chain.qnd")));

    EXPECT_EQ(quendra::resolveWriteTarget(links.file("chain.qnd")), store.file("sub/run.qnd"));
    quendra::writeFileAtomically(links.file("abs.qnd"), "via absolute");
    EXPECT_EQ(store.readFile("sub/run.qnd"), QByteArray("via absolute"));
    quendra::writeFileAtomically(links.file("chain.qnd"), "via chain");
    EXPECT_EQ(store.readFile("sub/run.qnd"), QByteArray("via chain"));

    // A rename onto the link's own name would turn the link into a plain file and leave the target
    // old; these checks rule that out.
    EXPECT_TRUE(QFileInfo(links.file("abs.qnd")).isSymLink());
    EXPECT_TRUE(QFileInfo(links.file("chain.qnd")).isSymLink());
    EXPECT_TRUE(QFileInfo(store.file("rel.qnd")).isSymLink());
    EXPECT_EQ(entries(links), (QStringList{"abs.qnd", "chain.qnd"}));
    // The target's folder must be free of leftovers as well.
    EXPECT_EQ(QDir(store.file("sub")).entryList(QDir::Files | QDir::Hidden), QStringList{"run.qnd"});

    // A link whose target does not exist yet creates the target.
    ASSERT_TRUE(QFile::link(store.file("sub/new.qnd"), links.file("dangling.qnd")));
    quendra::writeFileAtomically(links.file("dangling.qnd"), "created");
    EXPECT_EQ(store.readFile("sub/new.qnd"), QByteArray("created"));
    EXPECT_TRUE(QFileInfo(links.file("dangling.qnd")).isSymLink());
}

TEST(AtomicFile, RemovesTemporariesLeftByDeadWritersOnly) {
    ScopedSettingsFolder folder;
    const std::string prefix(quendra::kAtomicTemporaryPrefix);
    // The number after the prefix is the writer's process id. This one is far above the ids Linux
    // gives out, so no such process exists; the next name carries the test's own id and therefore
    // counts as still being written.
    const QString dead = QString::fromStdString(prefix + "2147483646-AbC123");
    const QString live = QString::fromStdString(prefix + std::to_string(::getpid()) + "-XyZ789");
    // A hidden file of some other program, which the cleaning must leave alone.
    const QString foreign = QStringLiteral(".quendra.ini.swp");
    for (const QString& name : {dead, live, foreign}) folder.writeFile(name, "partial");

    // Cleaning up is a side effect of an ordinary write to another file in the same folder.
    quendra::writeFileAtomically(folder.file("run.qnd"), "data");
    const QStringList left = entries(folder);
    EXPECT_FALSE(left.contains(dead));
    EXPECT_TRUE(left.contains(live));
    EXPECT_TRUE(left.contains(foreign));
    EXPECT_TRUE(left.contains("run.qnd"));
}

// In a folder that every user may write to and that keeps files to their owners (/tmp), a link that
// another user put there would choose which file a write replaces: it is not followed, unless the
// folder's owner made it. Our own links are followed as anywhere.
TEST(AtomicFile, ALinkOfAnotherUserInASharedFolderIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    ScopedSettingsFolder shared;
    ScopedSettingsFolder store;
    store.writeFile("target.csv", "precious");
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    ASSERT_TRUE(QFile::link(store.file("target.csv"), shared.file("planted.csv")));
    ASSERT_TRUE(QFile::link(store.file("target.csv"), shared.file("own.csv")));
    // lchown() changes the owner of the link itself; chown() would follow it and change
    // target.csv. The other link stays with root, who owns the folder too.
    ASSERT_EQ(::lchown(QFile::encodeName(shared.file("planted.csv")).constData(), 65534, 65534), 0);

    try {
        quendra::writeFileAtomically(shared.file("planted.csv"), "replaced");
        FAIL() << "followed";
    } catch (const quendra::IoError& e) {
        EXPECT_EQ(e.errorNumber(), EACCES);
        // The message names the link, so the operator can see which path was refused.
        EXPECT_TRUE(e.text().contains(shared.file("planted.csv"))) << e.text().toStdString();
    }
    EXPECT_EQ(store.readFile("target.csv"), QByteArray("precious"));
    // Resolving alone refuses the link as well, so code that asks for the target first gets the
    // same answer as a write.
    EXPECT_THROW(quendra::resolveWriteTarget(shared.file("planted.csv")), quendra::IoError);

    quendra::writeFileAtomically(shared.file("own.csv"), "ours");
    EXPECT_EQ(store.readFile("target.csv"), QByteArray("ours"));
    // Outside a shared folder a link of another user is followed, as the system follows it.
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    quendra::writeFileAtomically(shared.file("planted.csv"), "allowed");
    EXPECT_EQ(store.readFile("target.csv"), QByteArray("allowed"));
}

// Every atomic write honours the lock a run from the command line holds on its outputs.
TEST(AtomicFile, AFileAnotherProgramHoldsTheLockOfIsNotReplaced) {
    ScopedSettingsFolder folder;
    folder.writeFile("run.csv", "the run's");
    // The lock is held on a file beside the output, named after it with ".lock" added, and not on
    // the output itself, which a rename would exchange for another file.
    const int fd = ::open(QFile::encodeName(folder.file("run.csv.lock")).constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // An flock() lock belongs to the open file, not to the process. A second open() within this
    // same process therefore meets it as another program would, and the test can play both sides.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    try {
        quendra::writeFileAtomically(folder.file("run.csv"), "an export's");
        ADD_FAILURE() << "replaced";
    } catch (const quendra::IoError& e) {
        // The writer gives up at once with EBUSY instead of waiting for the lock.
        EXPECT_EQ(e.errorNumber(), EBUSY);
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("another run is writing it"))) << e.text().toStdString();
    }
    ::close(fd);
    EXPECT_EQ(folder.readFile("run.csv"), QByteArray("the run's"));
    // Closing the descriptor released the lock but did not delete the .lock file, so only a held
    // lock stops a write, not the mere presence of that file.
    quendra::writeFileAtomically(folder.file("run.csv"), "an export's");
    EXPECT_EQ(folder.readFile("run.csv"), QByteArray("an export's"));
}
