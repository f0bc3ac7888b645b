/*
 * Saves a data file from the main window twice and follows each save into the archive. The first
 * save finds an SQLite archive and must leave one measurement in it; the second finds a server
 * that cannot be reached and must leave its file in the recorder's queue. Recording runs apart
 * from the save, so the test waits for ArchiveSaves before it looks at any result. The archive is
 * chosen by quendra.ini alone, which the test rewrites between the two saves.
 */
#include "app/archive_saves.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "archive/archive_database.h"
#include "archive/archive_recorder.h"
#include "archive/archive_store.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A save in the window goes into the lab's archive when the settings set one up; an archive out
// of reach leaves the file waiting and says so in the status bar, and the save itself succeeds.
TEST(ArchiveSaves, TheWindowsSaveIsRecordedAndAnArchiveOutOfReachIsTold) {
    quendra::test::ScopedSettingsFolder folder;
    quendra::test::ScopedScriptedDialogs dialogs;
    const QByteArray archiveFile = folder.file(QStringLiteral("archive.sqlite")).toUtf8();
    folder.writeFile(QStringLiteral("quendra.ini"), "[Archive]\r\nDriver=sqlite\r\nFile=" + archiveFile + "\r\n");
    quendra::createWindows();
    quendra::mainWindow->onFirstShown();
    auto* saves = quendra::mainWindow->findChild<quendra::ArchiveSaves*>(QStringLiteral("archiveSaves"));
    ASSERT_NE(saves, nullptr);

    quendra::mainWindow->openDataFile(quendra::test::dataFile(QStringLiteral("datafile_three_crlf.qnd")));
    dialogs->saveNames = {folder.file(QStringLiteral("run.qnd"))};
    EXPECT_EQ(quendra::mainWindow->saveWithDialog(), quendra::MainWindow::SaveOutcome::Written);
    saves->waitForRecordings();
    {
        // The test opens the same SQLite file through a database object of its own, and the block
        // closes it again before the settings change.
        quendra::ArchiveSettings s;
        s.file = QString::fromUtf8(archiveFile);
        quendra::ArchiveDatabase a(s);
        EXPECT_EQ(quendra::archivedMeasurementCount(a), 1);
    }

    // The windows stay open while the settings change, so the next save has to read the archive's
    // settings anew. The host does not exist, which makes the connection fail without a server.
    folder.writeFile(QStringLiteral("quendra.ini"), "[Archive]\r\nDriver=postgresql\r\nHost=/nonexistent/socket\r\n");
    dialogs->saveNames = {folder.file(QStringLiteral("again.qnd"))};
    EXPECT_EQ(quendra::mainWindow->saveWithDialog(), quendra::MainWindow::SaveOutcome::Written);
    saves->waitForRecordings();
    // The message may reach the status bar only once events are handled, so the test polls for up
    // to 5 seconds instead of looking once.
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            return quendra::mainWindow->statusBar()->currentMessage().contains(QStringLiteral("waits to be recorded"));
        },
        5000))
        << quendra::mainWindow->statusBar()->currentMessage().toStdString();
    // Only the second file waits; run.qnd was recorded and must not be queued again.
    EXPECT_EQ(quendra::ArchiveRecorder::queued(), QStringList{folder.file(QStringLiteral("again.qnd"))});
    quendra::destroyWindows();
}

}  // namespace
