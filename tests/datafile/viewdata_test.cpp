#include "app/atomic_file.h"
#include "app/ini_file.h"
#include "datafile/viewdta.h"
#include "measurement/measurement_record.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

using quendra::test::ScopedScriptedDialogs;
using quendra::test::ScopedSettingsFolder;

namespace {

/// The main window's part that the data text window reads: the record and three unit lists.
struct MainWindowState {
    quendra::MeasurementRecord record;
    QComboBox timeUnits, currentUnits, signalUnits;

    MainWindowState() {
        timeUnits.addItems({"s", "min", "h"});
        timeUnits.setCurrentIndex(0);
        currentUnits.addItems({"pA", "nA", "uA", "mA", "A"});
        currentUnits.setCurrentIndex(2);
        signalUnits.addItems({"uV", "mV", "V", "kV"});
        signalUnits.setCurrentIndex(1);
        // Period 100 ms, time axis in s with 1 decimal, signal axis in mV with 2 decimals.
        record.Period = 0.1;
        record.XUnitFactor = 1.0;
        record.TimeDecimals = 1;
        record.YUnitFactor = 0.001;
        record.SignalDecimals = 2;
        record.replacePoints({0.0123456, -0.5, 0.0});
    }

    std::unique_ptr<TViewdata> window() {
        return std::make_unique<TViewdata>(nullptr, record, &timeUnits, &currentUnits, &signalUnits);
    }
};

}  // namespace

TEST(DataTextWindow, ShowsTheTableAndRebuildsItWhenABoxIsClicked) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    MainWindowState main;
    auto view = main.window();
    EXPECT_EQ(view->windowTitle(), QStringLiteral("View data text"));
    EXPECT_EQ(view->Memo2->toPlainText(), QStringLiteral("Point\tTime [s]\tCurr [uA]\tPot [mV]\t"));
    EXPECT_EQ(view->Memo1->toPlainText(),
              QStringLiteral("0\t0.00\t0\t12.346\n1\t0.10\t0\t-500.000\n2\t0.20\t0\t0.000"));

    view->CheckBox2->click();
    view->CheckBox3->click();
    view->CheckBox4->click();
    EXPECT_EQ(view->Memo2->toPlainText(), QStringLiteral("Point\t"));
    EXPECT_EQ(view->Memo1->toPlainText(), QStringLiteral("0\n1\n2"));
}

TEST(DataTextWindow, TimesFollowThePeriodSetWhenShown) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    MainWindowState main;
    auto view = main.window();
    for (QCheckBox* box : {view->CheckBox1, view->CheckBox3, view->CheckBox4}) box->click();
    main.record.Period = 0.25;
    main.timeUnits.setCurrentIndex(1);  // min: the unit factor is the axes' to set; only the name shows
    view->show();
    EXPECT_EQ(view->Memo2->toPlainText(), QStringLiteral("Time [min]\t"));
    EXPECT_EQ(view->Memo1->toPlainText(), QStringLiteral("0.00\n0.25\n0.50"));
}

TEST(DataTextWindow, CopiesTheTableWithoutItsHeader) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    MainWindowState main;
    auto view = main.window();
    view->Memo1->setPlainText(QStringLiteral("edited\tby hand"));
    view->BitBtn1Click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("edited\tby hand"));
}

TEST(DataTextWindow, WritesHeaderAndLinesWithCrLf) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    MainWindowState main;
    auto view = main.window();
    const QString path = folder.file("table.txt");
    folder.writeFile("table.txt", "an older file, replaced without a question");

    dialogs->saveNames = {path};
    view->BitBtn2Click();
    EXPECT_EQ(folder.readFile("table.txt"),
              QByteArray("Point\tTime [s]\tCurr [uA]\tPot [mV]\t\r\n0\t0.00\t0\t12.346\r\n1\t0.10\t0\t-500.000\r\n"
                         "2\t0.20\t0\t0.000\r\n"));

    // No points: the header and "No data".
    main.record.replacePoints({});
    view->Refresh();
    dialogs->saveNames = {path};
    view->BitBtn2Click();
    EXPECT_EQ(folder.readFile("table.txt"), QByteArray("Point\tTime [s]\tCurr [uA]\tPot [mV]\t\r\nNo data\r\n"));

    dialogs->saveNames = {folder.file("missing-folder/table.txt")};
    view->BitBtn2Click();
    EXPECT_EQ(dialogs->errors, QStringList{QStringLiteral("File not found")});
}

TEST(DataTextWindow, KeepsItsChoicesAndTheInitialDirectory) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    quendra::IniFile ini(folder.file("quendra.ini"));
    ini.writeString(QStringLiteral("Setup"), QStringLiteral("Initial directory"), QStringLiteral("/data/runs"));
    ini.writeBool(QStringLiteral("View data"), QStringLiteral("Current"), false);
    ini.close();
    MainWindowState main;
    {
        auto view = main.window();
        EXPECT_TRUE(view->CheckBox1->isChecked());
        EXPECT_FALSE(view->CheckBox3->isChecked());
        view->CheckBox1->click();
        view->BitBtn2Click();  // cancelled
        EXPECT_EQ(dialogs->proposedNames, QStringList{QStringLiteral("/data/runs")});
    }
    EXPECT_EQ(ini.readString(QStringLiteral("Setup"), QStringLiteral("Initial directory"), QString()),
              QStringLiteral("/data/runs"));
    auto view = main.window();
    EXPECT_FALSE(view->CheckBox1->isChecked());
    EXPECT_TRUE(view->CheckBox2->isChecked());
    EXPECT_FALSE(view->CheckBox3->isChecked());
    EXPECT_TRUE(view->CheckBox4->isChecked());
}

TEST(DataTextWindow, TypingAndPastingStopAtTheLimitButTheTableDoesNot) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    MainWindowState main;
    auto view = main.window();
    // 50000 lines of 99 characters and a line end: the limit less three.
    QString text(TViewdata::kTypingLimit, u'x');
    for (qsizetype i = 99; i < text.size(); i += 100) text[i] = u'\n';
    text.chop(3);
    view->Memo1->setPlainText(text);
    view->Memo1->moveCursor(QTextCursor::End);
    auto length = [&] { return view->Memo1->document()->characterCount() - 1; };

    QApplication::clipboard()->setText(QStringLiteral("abcdef"));
    view->Memo1->paste();
    EXPECT_EQ(length(), TViewdata::kTypingLimit);
    EXPECT_TRUE(view->Memo1->toPlainText().endsWith(QStringLiteral("xabc")));
    QTest::keyClick(view->Memo1, Qt::Key_Z);
    EXPECT_EQ(length(), TViewdata::kTypingLimit);
    QTest::keyClick(view->Memo1, Qt::Key_Backspace);
    QTest::keyClick(view->Memo1, Qt::Key_Z);
    EXPECT_TRUE(view->Memo1->toPlainText().endsWith(QStringLiteral("xabz")));

    view->Memo1->setPlainText(text + text);  // the program's own text is not limited
    EXPECT_EQ(length(), 2 * text.size());
}
