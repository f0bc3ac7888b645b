/*
 * Drives the data text window through its widgets, found by object name, and checks the table it
 * shows, copies and saves. A test typically sets up a temporary settings folder and scripted
 * dialogs, fills a record and setup, then builds a window on them. Clicks run their handlers
 * synchronously, so file names for the save dialog and cancel timers must be in place before the
 * click. Results are read back from the list's model, the clipboard, the written file or the
 * dialogs' recorded names and errors.
 */
#include "datafile/data_text_window.h"
#include "base/atomic_file.h"
#include "base/ini_file.h"
#include "measurement/measurement_record.h"
#include "measurement/measurement_setup.h"
#include "tests/controls.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

using quendra::test::ScopedScriptedDialogs;
using quendra::test::ScopedSettingsFolder;
using namespace quendra;

namespace {

/// What the data text window reads: the record and the setup's units (s, uA and mV at first).
struct MainWindowState {
    // The window keeps working from this record and the setup below, not from a snapshot: tests
    // change them behind an open window. This object must therefore outlive the window, which
    // holds when it is declared first in the test.
    quendra::MeasurementRecord record;
    quendra::MeasurementSetupModel setup;

    MainWindowState() {
        // Period 100 ms, time axis in s with 1 decimal, signal axis in mV with 2 decimals.
        record.Period = 0.1;
        // Values are divided by their unit factor for display: with the signal factor 0.001, the
        // point 0.0123456 V becomes 12.3456 mV.
        record.XUnitFactor = 1.0;
        record.TimeDecimals = 1;
        record.YUnitFactor = 0.001;
        // The table shows one decimal more than the axis setting: 2 here gives "12.346", and the
        // time axis's 1 gives "0.10".
        record.SignalDecimals = 2;
        record.Points.assignValues({0.0123456, -0.5, 0.0}, record.Period);
    }

    std::unique_ptr<DataTextWindow> window() { return std::make_unique<DataTextWindow>(nullptr, record, setup); }
};

/// The lines the table shows, edited ones as edited.
QAbstractItemModel* table(const DataTextWindow& view) { return test::control<QListView>(view, "Memo1")->model(); }

/// The table's lines as the view shows them, joined by "\n".
QString shown(const DataTextWindow& view) {
    QStringList lines;
    const QAbstractItemModel* model = test::control<QListView>(view, "Memo1")->model();
    // Asks the model for display text row by row, so rows outside the visible part are included.
    // The join puts no line break after the last row.
    for (int row = 0; row < model->rowCount(); ++row) lines.append(model->index(row, 0).data().toString());
    return lines.join(u'\n');
}

}  // namespace

TEST(DataTextWindow, ShowsTheTableAndRebuildsItWhenABoxIsClicked) {
    // Declared before the window and so destroyed after it: settings the window stores up to its
    // end still land in the temporary folder.
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    MainWindowState main;
    auto view = main.window();
    EXPECT_EQ(view->windowTitle(), QStringLiteral("View data text"));
    EXPECT_EQ(test::control<QPlainTextEdit>(*view, "Memo2")->toPlainText(),
              QStringLiteral("Point\tTime [s]\tCurr [uA]\tPot [mV]\t"));
    EXPECT_EQ(shown(*view), QStringLiteral("0\t0.00\t0\t12.346\n1\t0.10\t0\t-500.000\n2\t0.20\t0\t0.000"));

    // The boxes start ticked, so these clicks remove the time, current and potential columns and
    // leave the point number. The header keeps a tab after its last column, while the table's
    // lines have none.
    test::control<QCheckBox>(*view, "CheckBox2")->click();
    test::control<QCheckBox>(*view, "CheckBox3")->click();
    test::control<QCheckBox>(*view, "CheckBox4")->click();
    EXPECT_EQ(test::control<QPlainTextEdit>(*view, "Memo2")->toPlainText(), QStringLiteral("Point\t"));
    EXPECT_EQ(shown(*view), QStringLiteral("0\n1\n2"));
}

TEST(DataTextWindow, TimesFollowThePeriodSetWhenShown) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    MainWindowState main;
    auto view = main.window();
    for (QCheckBox* box : {test::control<QCheckBox>(*view, "CheckBox1"), test::control<QCheckBox>(*view, "CheckBox3"),
                           test::control<QCheckBox>(*view, "CheckBox4")})
        box->click();
    // Changed after the window was built, so the expected times prove that showing it recomputes
    // them: rows 0, 1 and 2 times 0.25 give 0.00, 0.25 and 0.50, not the 0.1 steps the points were
    // assigned with.
    main.record.Period = 0.25;
    quendra::MeasurementSetup minutes = main.setup.setup();
    minutes.xUnits = QStringLiteral("min");  // the unit factor is the axes' to set; only the name shows
    main.setup.setSetup(minutes);
    view->show();
    EXPECT_EQ(test::control<QPlainTextEdit>(*view, "Memo2")->toPlainText(), QStringLiteral("Time [min]\t"));
    EXPECT_EQ(shown(*view), QStringLiteral("0.00\n0.25\n0.50"));
}

TEST(DataTextWindow, CopiesTheTableWithoutItsHeader) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    MainWindowState main;
    auto view = main.window();
    // The edit replaces the whole of row 1, tab included. The copy must carry the edited text, not
    // the line computed from the record.
    table(*view)->setData(table(*view)->index(1, 0), QStringLiteral("edited\tby hand"), Qt::EditRole);
    test::control<QPushButton>(*view, "BitBtn1")->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("0\t0.00\t0\t12.346\nedited\tby hand\n2\t0.20\t0\t0.000"));
}

TEST(DataTextWindow, WritesHeaderAndLinesWithCrLf) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    MainWindowState main;
    auto view = main.window();
    const QString path = folder.file("table.txt");
    folder.writeFile("table.txt", "an older file, replaced without a question");

    // The scripted answer to the save dialog; without one the dialog counts as cancelled.
    dialogs->saveNames = {path};
    test::control<QPushButton>(*view, "BitBtn2")->click();
    EXPECT_EQ(folder.readFile("table.txt"),
              QByteArray("Point\tTime [s]\tCurr [uA]\tPot [mV]\t\r\n0\t0.00\t0\t12.346\r\n1\t0.10\t0\t-500.000\r\n"
                         "2\t0.20\t0\t0.000\r\n"));

    // No points: the header and "No data".
    main.record.Points.assignValues({}, main.record.Period);
    // The record changed while the window was open, so the table has to be rebuilt before saving.
    view->refresh();
    dialogs->saveNames = {path};
    test::control<QPushButton>(*view, "BitBtn2")->click();
    EXPECT_EQ(folder.readFile("table.txt"), QByteArray("Point\tTime [s]\tCurr [uA]\tPot [mV]\t\r\nNo data\r\n"));

    // Through a symbolic link: the link stays, its target gets the text.
    folder.writeFile("target.txt", "old");
    ASSERT_TRUE(QFile::link(folder.file("target.txt"), folder.file("link.txt")));
    dialogs->saveNames = {folder.file("link.txt")};
    test::control<QPushButton>(*view, "BitBtn2")->click();
    // Replacing the file by a rename onto the link's own name would turn the link into a plain
    // file; the name has to be resolved to its target first.
    EXPECT_TRUE(QFileInfo(folder.file("link.txt")).isSymLink());
    EXPECT_EQ(folder.readFile("target.txt"), QByteArray("Point\tTime [s]\tCurr [uA]\tPot [mV]\t\r\nNo data\r\n"));

    dialogs->saveNames = {folder.file("missing-folder/table.txt")};
    test::control<QPushButton>(*view, "BitBtn2")->click();
    // Comparing the whole list also shows that the three earlier saves reported no error.
    EXPECT_EQ(dialogs->errors,
              QStringList{folder.file("missing-folder/table.txt") + QStringLiteral(": File not found")});
}

TEST(DataTextWindow, KeepsItsChoicesAndTheInitialDirectory) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    quendra::IniFile ini(folder.file("quendra.ini"));
    ini.writeString(QStringLiteral("Setup"), QStringLiteral("Initial directory"), QStringLiteral("/data/runs"));
    ini.writeBool(QStringLiteral("View data"), QStringLiteral("Current"), false);
    // The file has to be complete before the window is built, because the window takes its ticks
    // from it.
    ini.close();
    MainWindowState main;
    {
        // This window is destroyed at the end of the block, so the ticks of the second window
        // cannot come from the first object, only from what was stored.
        auto view = main.window();
        EXPECT_TRUE(test::control<QCheckBox>(*view, "CheckBox1")->isChecked());
        EXPECT_FALSE(test::control<QCheckBox>(*view, "CheckBox3")->isChecked());
        test::control<QCheckBox>(*view, "CheckBox1")->click();
        test::control<QPushButton>(*view, "BitBtn2")->click();  // cancelled
        EXPECT_EQ(dialogs->proposedNames, QStringList{QStringLiteral("/data/runs")});
    }
    // A cancelled save must leave the stored directory as it was.
    EXPECT_EQ(ini.readString(QStringLiteral("Setup"), QStringLiteral("Initial directory"), QString()),
              QStringLiteral("/data/runs"));
    auto view = main.window();
    EXPECT_FALSE(test::control<QCheckBox>(*view, "CheckBox1")->isChecked());
    EXPECT_TRUE(test::control<QCheckBox>(*view, "CheckBox2")->isChecked());
    EXPECT_FALSE(test::control<QCheckBox>(*view, "CheckBox3")->isChecked());
    EXPECT_TRUE(test::control<QCheckBox>(*view, "CheckBox4")->isChecked());
}

// Long tables are copied and written behind a progress window that can cancel them.
TEST(DataTextWindow, CopyingAndWritingALongTableCanBeCancelled) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    MainWindowState main;
    // One line beyond the limit, so the progress window must appear. The last row's index equals
    // kProgressLines; the literal 200000 in the checks below depends on that constant.
    main.record.Points.assignValues(std::vector<double>(DataTextWindow::kProgressLines + 1, 0.001), main.record.Period);
    auto view = main.window();
    view->show();
    ASSERT_EQ(table(*view)->rowCount(), static_cast<int>(DataTextWindow::kProgressLines + 1));
    auto cancelSoon = [&] {
        // Queued before the click, the timer fires only once the copy or save lets events run,
        // when the progress window already exists as a child of the view. If the work handled no
        // events, nothing would be cancelled and the checks after the click would fail.
        QTimer::singleShot(0, view.get(), [&] {
            const auto progress = view->findChildren<QProgressDialog*>();
            ASSERT_EQ(progress.size(), 1);
            progress.front()->cancel();
        });
    };

    // A known text to recognise afterwards: a cancelled copy must not touch the clipboard, not
    // even with part of the table.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    cancelSoon();
    test::control<QPushButton>(*view, "BitBtn1")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    dialogs->saveNames = {folder.file("long.txt")};
    cancelSoon();
    test::control<QPushButton>(*view, "BitBtn2")->click();
    EXPECT_FALSE(QFile::exists(folder.file("long.txt")));

    // The same actions without a cancel must now finish, so an earlier cancel leaves no lasting
    // effect. The last line is point 200000 at 200000 × 0.1 = 20000.00 s, with 0.001 V shown as
    // 1.000 mV.
    test::control<QPushButton>(*view, "BitBtn1")->click();
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QStringLiteral("\n200000\t20000.00\t0\t1.000")));
    dialogs->saveNames = {folder.file("long.txt")};
    test::control<QPushButton>(*view, "BitBtn2")->click();
    const QByteArray written = folder.readFile("long.txt");
    // The header plus kProgressLines + 1 table lines, each ended by CR LF, makes kProgressLines +
    // 2.
    EXPECT_EQ(written.count("\r\n"), static_cast<qsizetype>(DataTextWindow::kProgressLines + 2));
    EXPECT_TRUE(written.endsWith("\r\n200000\t20000.00\t0\t1.000\r\n"));
}

// The window shows a table of ten million points without building its text.
TEST(DataTextWindow, OpensTenMillionPointsWithoutBuildingTheirText) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    MainWindowState main;
    main.record.Points.assignValues(std::vector<double>(10000000, -0.0025), main.record.Period);
    auto view = main.window();
    view->show();
    QApplication::processEvents();
    const QAbstractItemModel* model = test::control<QListView>(*view, "Memo1")->model();
    ASSERT_EQ(model->rowCount(), 10000000);
    // Asks for the text of the last row alone: 9999999 × 0.1 s gives 999999.90, and -0.0025 V
    // gives -2.500 mV.
    EXPECT_EQ(model->index(9999999, 0).data().toString(), QStringLiteral("9999999\t999999.90\t0\t-2.500"));
    test::control<QListView>(*view, "Memo1")->scrollToBottom();
    QApplication::processEvents();
    // The rectangle is in viewport coordinates, so meeting the viewport's own rectangle proves
    // that scrolling really reaches the last of the ten million rows.
    const QRect last = test::control<QListView>(*view, "Memo1")->visualRect(model->index(9999999, 0));
    EXPECT_TRUE(test::control<QListView>(*view, "Memo1")->viewport()->rect().intersects(last)) << last.y();
}
