#include "analysis/exporters.h"
#include "analysis/opened_measurement.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/status_panel.h"
#include "base/atomic_file.h"
#include "datafile/points_csv.h"
#include "instrument/port_driver.h"
#include "tests/app/window_controls.h"
#include "tests/datafile/scoped_mount.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

using quendra::OperatorDialogs;
using quendra::test::dataFile;
using quendra::test::ScopedScriptedDialogs;
using quendra::test::ScopedSettingsFolder;
using namespace quendra;

namespace {

/// One program start, first activation done, torn down at the end of the scope.
class ProgramRun {
public:
    ProgramRun() {
        quendra::createWindows();
        mainWindow->onFirstShown();
    }
    ~ProgramRun() { quendra::destroyWindows(); }
    MainWindow& w() { return *mainWindow; }
};

void setPoints(MainWindow& w, std::vector<double> volts) {
    test::record(w).Points.assignValues(std::move(volts), test::record(w).Period);
}

/// Points as a running measurement stores them: each one reaches the window.
void storePoints(MainWindow& w, int count) {
    for (int i = 0; i < count; ++i) {
        test::record(w).Points.append(test::record(w).NextPointTime, 0.001 * i);
        test::notePointStored(w);
    }
}

void selectUnit(QComboBox* list, const char* name) { list->setCurrentIndex(list->findText(QString::fromLatin1(name))); }

}  // namespace

// The prompt's answers, for each command that asks. Run's own steps are the run control's; here
// it stands for the prompt it asks.
TEST(FileCommands, PromptAnswersDecideWhetherTheCommandGoesOn) {
    ScopedSettingsFolder folder;
    struct Script {
        const char* name;
        OperatorDialogs::Answer answer;
        const char* saveName;  // nullptr: the save dialog is cancelled
        bool goesOn;
        bool written;
    };
    const Script scripts[] = {
        {"Cancel", OperatorDialogs::Cancel, nullptr, false, false},
        {"No", OperatorDialogs::No, nullptr, true, false},
        {"Yes, saved", OperatorDialogs::Yes, "saved.qnd", true, true},
        // The operator asked to keep the points: cancelling the save dialog cancels the command.
        {"Yes, save dialog cancelled", OperatorDialogs::Yes, nullptr, false, false},
        {"Yes, save failed", OperatorDialogs::Yes, "missing-folder/saved.qnd", false, false},
    };
    struct Command {
        const char* name;
        std::function<bool(MainWindow&)> runAndTellWhetherItWentOn;
    };
    const Command commands[] = {
        {"New",
         [](MainWindow& w) {
             w.newMeasurement();
             return test::record(w).Points.count() == 0;
         }},
        {"Exit",
         [](MainWindow& w) {
             w.close();
             return !quendra::portDriverStatus().open;  // closing the window closed the port driver
         }},
        {"Open",
         [](MainWindow& w) {
             w.openWithDialog();
             return test::dataFileName(w) == dataFile(QStringLiteral("datafile_three_crlf.qnd"));
         }},
        {"Run", [](MainWindow& w) { return w.askDataNotSaved(); }},
    };
    for (const Command& command : commands) {
        for (const Script& script : scripts) {
            SCOPED_TRACE(std::string(command.name) + ", " + script.name);
            QFile::remove(folder.file("saved.qnd"));
            ScopedScriptedDialogs dialogs;
            ProgramRun run;
            setPoints(run.w(), {0.01, 0.02});
            test::setDataSaved(run.w(), false);
            dialogs->answers = {script.answer};
            if (script.saveName) dialogs->saveNames = {folder.file(script.saveName)};
            dialogs->openNames = {dataFile(QStringLiteral("datafile_three_crlf.qnd"))};

            EXPECT_EQ(command.runAndTellWhetherItWentOn(run.w()), script.goesOn);
            if (!script.goesOn) EXPECT_EQ(test::record(run.w()).Points.count(), 2);
            EXPECT_EQ(dialogs->questions, QStringList{QStringLiteral("Data not saved. Save?")});
            EXPECT_EQ(QFile::exists(folder.file("saved.qnd")), script.written);
            EXPECT_EQ(dialogs->errors.size(), script.saveName && !script.written ? 1 : 0);
        }
    }
}

// Every way out asks exactly when the measurement holds points that no file holds; Cancel then
// keeps the measurement, and Open asks before its file dialog.
TEST(FileCommands, EveryWayOutAsksOnlyAboutUnsavedPoints) {
    ScopedSettingsFolder folder;
    struct State {
        const char* name;
        std::function<void(MainWindow&, ScopedScriptedDialogs&)> make;
        bool asks;
    };
    const auto save = [&](MainWindow& w, ScopedScriptedDialogs& dialogs) {
        dialogs->saveNames = {folder.file("kept.qnd")};
        w.saveWithDialog();
        ASSERT_TRUE(test::dataSaved(w));
    };
    const State states[] = {
        {"nothing measured", [](MainWindow&, ScopedScriptedDialogs&) {}, false},
        {"after New", [](MainWindow& w, ScopedScriptedDialogs&) { w.newMeasurement(); }, false},
        {"saved",
         [&](MainWindow& w, ScopedScriptedDialogs& dialogs) {
             storePoints(w, 3);
             save(w, dialogs);
         },
         false},
        {"opened",
         [&](MainWindow& w, ScopedScriptedDialogs& dialogs) {
             dialogs->openNames = {dataFile(QStringLiteral("datafile_three_crlf.qnd"))};
             w.openWithDialog();
         },
         false},
        {"unsaved", [](MainWindow& w, ScopedScriptedDialogs&) { storePoints(w, 3); }, true},
        {"saved, then more points",
         [&](MainWindow& w, ScopedScriptedDialogs& dialogs) {
             storePoints(w, 3);
             save(w, dialogs);
             storePoints(w, 1);
         },
         true},
    };
    struct Way {
        const char* name;
        std::function<void(MainWindow&)> take;
        std::function<bool(MainWindow&)> wentOn;  // nullptr: Open, which shows its dialog
    };
    const Way ways[] = {
        {"close box", [](MainWindow& w) { w.close(); }, [](MainWindow&) { return !quendra::portDriverStatus().open; }},
        {"Exit", [](MainWindow& w) { w.close(); }, [](MainWindow&) { return !quendra::portDriverStatus().open; }},
        {"New", [](MainWindow& w) { w.newMeasurement(); },
         [](MainWindow& w) { return test::record(w).Points.count() == 0; }},
        {"Open", [](MainWindow& w) { w.openWithDialog(); }, nullptr},
        {"Run",
         [](MainWindow& w) {
             w.run();
             w.stop();
         },
         // A fresh run may already have stored a point before Stop on a slow machine; what shows
         // that it started is the measurement it began: no file name, a start time of its own.
         [](MainWindow& w) { return test::dataFileName(w).isEmpty() && !test::record(w).StartText.isEmpty(); }},
    };
    for (const Way& way : ways) {
        for (const State& state : states) {
            SCOPED_TRACE(std::string(way.name) + ", " + state.name);
            ScopedScriptedDialogs dialogs;
            ProgramRun run;
            MainWindow& w = run.w();
            state.make(w, dialogs);
            const int points = test::record(w).Points.count();
            dialogs->questions.clear();
            dialogs->proposedNames.clear();
            dialogs->answers = {OperatorDialogs::Cancel};
            way.take(w);
            EXPECT_EQ(dialogs->questions.size(), state.asks ? 1 : 0);
            if (state.asks) {
                // Cancelled: the measurement stays, and no file dialog was shown.
                EXPECT_EQ(test::record(w).Points.count(), points);
                EXPECT_TRUE(quendra::portDriverStatus().open);
                EXPECT_TRUE(dialogs->proposedNames.isEmpty());
            } else if (way.wentOn) {
                EXPECT_TRUE(way.wentOn(w));
            } else {
                EXPECT_EQ(dialogs->proposedNames.size(), 1);  // the open dialog (cancelled here)
            }
        }
    }
}

// A point stored after a save makes the measurement unsaved again; the caption marks it, and
// after New during a run the start of the run shows again.
TEST(FileCommands, PointsAfterASaveMakeItUnsavedAgain) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    MainWindow& w = run.w();
    test::record(w).StartText = QStringLiteral("15.12.2026 09:00:00");
    storePoints(w, 2);
    EXPECT_FALSE(test::dataSaved(w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra"));
    dialogs->saveNames = {folder.file("run.qnd")};
    w.saveWithDialog();
    EXPECT_TRUE(test::dataSaved(w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra [run.qnd]"));

    storePoints(w, 1);
    EXPECT_FALSE(test::dataSaved(w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra [run.qnd]*"));
    EXPECT_EQ(test::dataFileName(w), folder.file("run.qnd"));

    dialogs->answers = {OperatorDialogs::No};
    w.newMeasurement();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra"));
    EXPECT_EQ(test::runTimePanel(w)->text(), QString());
    storePoints(w, 1);
    EXPECT_EQ(test::runTimePanel(w)->text(), QStringLiteral("Run time: 15.12.2026 09:00:00"));
    EXPECT_TRUE(w.holdsUnsavedPoints());
}

// Loading is honest: a file that is no data file changes nothing; unreadable lines are told once.
TEST(FileCommands, OpenRefusesNonDataFilesAndTellsOfUnreadableLines) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    MainWindow& w = run.w();
    setPoints(w, {0.5, 0.25});
    test::setDataSaved(w, true);
    test::periodEdit(w)->setText(QStringLiteral("300"));
    test::infoTextEdit(w)->setPlainText(QStringLiteral("kept info"));
    folder.writeFile("lower.qnd", "[setup]\r\nPeriod=1\r\n[data]\r\n1\r\n");
    folder.writeFile("empty.qnd", "");
    for (const char* name : {"lower.qnd", "empty.qnd"}) {
        SCOPED_TRACE(name);
        dialogs->errors.clear();
        dialogs->openNames = {folder.file(name)};
        w.openWithDialog();
        ASSERT_EQ(dialogs->errors.size(), 1);
        EXPECT_TRUE(dialogs->errors.front().contains(folder.file(name)));
        EXPECT_EQ(test::record(w).Points.count(), 2);
        EXPECT_EQ(test::periodEdit(w)->text(), QStringLiteral("300"));
        EXPECT_EQ(test::infoTextEdit(w)->toPlainText(), QStringLiteral("kept info"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra"));
    }

    folder.writeFile("odd.qnd", "[Setup]\r\nY units=V\r\n[Data]\r\n1,5\r\n2.5 \r\nx\r\n3\r\nn/a\r\n1e309\r\n");
    dialogs->errors.clear();
    dialogs->openNames = {folder.file("odd.qnd")};
    w.openWithDialog();
    EXPECT_EQ(dialogs->errors,
              QStringList{"3 lines of [Data] could not be read and were loaded as 0; the first is line 6"});
    EXPECT_EQ(test::record(w).Points.values(), (std::vector<double>{1.5, 2.5, 0, 3, 0, 0}));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra [odd.qnd]"));
}

TEST(FileCommands, SavedMeasurementOpensAgainAsItWas) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const QString path = folder.file("run.qnd");
    const QString info = QStringLiteral("buffer [pH 7]\nflow=1.2 mL/min\n\n25 °C, 5 µL");
    const QString valves = QStringLiteral("V1=0 5 (V2=1 2)*3\n\nSA=1");
    const std::vector<double> volts = {-0.0123456, 0.0, 1e-7, 0.0999, 0.05};

    struct Texts {
        QString period, periodUnit, damping, dampingUnit, zero, cycle, yMin, yMax, yUnit, xMin, xMax, xUnit, current,
            pump;
        bool showCurrent, usingPump, showPump, usingValves, showValves;
        int electrodes;
    };
    const Texts saved = {"250", "ms",  "5",         "s",     "-2", "45",  "-100", "100", "mV", "0",
                         "2",   "min", "1 5, 2 -5", "40 10", true, false, true,   false, true, 4};
    const Texts other = {"1",   "s", "0", "%",  "0",   "30", "0",   "1",  "V",   "0",
                         "100", "s", "",  "50", false, true, false, true, false, 2};
    auto set = [](MainWindow& w, const Texts& t) {
        test::periodEdit(w)->setText(t.period);
        selectUnit(test::periodUnitCombo(w), qPrintable(t.periodUnit));
        test::dampingEdit(w)->setText(t.damping);
        selectUnit(test::dampingUnitCombo(w), qPrintable(t.dampingUnit));
        test::zeroEdit(w)->setText(t.zero);
        test::cycleTimeEdit(w)->setText(t.cycle);
        test::signalMinEdit(w)->setText(t.yMin);
        test::signalMaxEdit(w)->setText(t.yMax);
        selectUnit(test::signalUnitCombo(w), qPrintable(t.yUnit));
        test::timeMinEdit(w)->setText(t.xMin);
        test::timeMaxEdit(w)->setText(t.xMax);
        selectUnit(test::timeUnitCombo(w), qPrintable(t.xUnit));
        test::currentProgramEdit(w)->setText(t.current);
        test::pumpProgramEdit(w)->setText(t.pump);
        test::showCurrentBox(w)->setChecked(t.showCurrent);
        test::usingPumpBox(w)->setChecked(t.usingPump);
        test::showPumpBox(w)->setChecked(t.showPump);
        test::usingValvesBox(w)->setChecked(t.usingValves);
        test::showValvesBox(w)->setChecked(t.showValves);
        test::electrodesSpin(w)->setValue(t.electrodes);
    };
    auto expectShows = [](MainWindow& w, const Texts& t) {
        EXPECT_EQ(test::periodEdit(w)->text(), t.period);
        EXPECT_EQ(test::periodUnitCombo(w)->currentText(), t.periodUnit);
        EXPECT_EQ(test::dampingEdit(w)->text(), t.damping);
        EXPECT_EQ(test::dampingUnitCombo(w)->currentText(), t.dampingUnit);
        EXPECT_EQ(test::zeroEdit(w)->text(), t.zero);
        EXPECT_EQ(test::cycleTimeEdit(w)->text(), t.cycle);
        EXPECT_EQ(test::signalMinEdit(w)->text(), t.yMin);
        EXPECT_EQ(test::signalMaxEdit(w)->text(), t.yMax);
        EXPECT_EQ(test::signalUnitCombo(w)->currentText(), t.yUnit);
        EXPECT_EQ(test::timeMinEdit(w)->text(), t.xMin);
        EXPECT_EQ(test::timeMaxEdit(w)->text(), t.xMax);
        EXPECT_EQ(test::timeUnitCombo(w)->currentText(), t.xUnit);
        EXPECT_EQ(test::currentProgramEdit(w)->text(), t.current);
        EXPECT_EQ(test::pumpProgramEdit(w)->text(), t.pump);
        EXPECT_EQ(test::showCurrentBox(w)->isChecked(), t.showCurrent);
        EXPECT_EQ(test::usingPumpBox(w)->isChecked(), t.usingPump);
        EXPECT_EQ(test::showPumpBox(w)->isChecked(), t.showPump);
        EXPECT_EQ(test::usingValvesBox(w)->isChecked(), t.usingValves);
        EXPECT_EQ(test::showValvesBox(w)->isChecked(), t.showValves);
        EXPECT_EQ(test::electrodesSpin(w)->value(), t.electrodes);
    };

    double writtenFactor = 0;
    int writtenDecimals = 0;
    {
        ProgramRun run;
        MainWindow& w = run.w();
        set(w, saved);
        test::infoTextEdit(w)->setPlainText(info);
        test::valveProgramEdit(w)->setPlainText(valves);
        test::record(w).StartText = QStringLiteral("14.03.2024 09:41:07");
        test::applyAxes(w);
        setPoints(w, volts);
        test::setDataSaved(w, false);
        test::statusStatePanel(w)->setText(QStringLiteral("Zoom"));
        dialogs->saveNames = {path};
        w.saveWithDialog();
        EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'\n').toStdString();
        EXPECT_TRUE(test::dataSaved(w));
        EXPECT_EQ(test::dataFileName(w), path);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra [run.qnd]"));
        EXPECT_EQ(test::statusStatePanel(w)->text(), QStringLiteral("Zoom"));
        writtenFactor = test::record(w).YUnitFactor;
        writtenDecimals = test::record(w).SignalDecimals + 2;
    }
    {
        ProgramRun run;  // a new start: other settings, no points
        MainWindow& w = run.w();
        set(w, other);
        test::infoTextEdit(w)->setPlainText(QStringLiteral("other info"));
        test::valveProgramEdit(w)->setPlainText(QStringLiteral("V3=1"));
        w.newMeasurement();
        dialogs->openNames = {path};
        w.openWithDialog();
        EXPECT_TRUE(dialogs->errors.isEmpty());
        expectShows(w, saved);
        EXPECT_EQ(test::infoTextEdit(w)->toPlainText(), info);
        EXPECT_EQ(test::valveProgramEdit(w)->toPlainText(), valves);
        EXPECT_EQ(test::record(w).StartText, QStringLiteral("14.03.2024 09:41:07"));
        EXPECT_EQ(quendra::test::toolButton(w, "BitBtn1")->toolTip(),
                  QStringLiteral("Start of measurement: 14.03.2024 09:41:07"));
        EXPECT_EQ(test::runTimePanel(w)->text(), QStringLiteral("Run time: 14.03.2024 09:41:07"));
        EXPECT_EQ(test::statusStatePanel(w)->text(), QString());
        EXPECT_EQ(test::dataFileName(w), path);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra [run.qnd]"));
        EXPECT_TRUE(test::dataSaved(w));  // the file holds every point
        ASSERT_EQ(test::record(w).Points.count(), static_cast<int>(volts.size()));
        ASSERT_EQ(test::record(w).Points.times().size(), volts.size());
        const double tolerance = 0.5 * std::pow(10.0, -writtenDecimals) * writtenFactor * (1 + 1e-9);
        for (std::size_t i = 0; i < volts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(test::record(w).Points.values()[i], volts[i], tolerance);
            EXPECT_DOUBLE_EQ(test::record(w).Points.times()[i], static_cast<double>(i) * test::record(w).Period);
        }
    }
}

TEST(FileCommands, EachDialogOffersTheNameItLastConfirmed) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    MainWindow& w = run.w();
    const QString a = folder.file("a.qnd");
    const QString b = folder.file("b.qnd");
    quendra::writeFileAtomically(b, "[Data]\r\n1\r\n");

    dialogs->saveNames = {a};
    w.saveWithDialog();
    dialogs->openNames = {b};
    w.openWithDialog();
    EXPECT_EQ(test::dataFileName(w), b);
    w.saveWithDialog();  // Save always shows its dialog; cancelled here
    w.openWithDialog();  // cancelled: nothing happens
    EXPECT_EQ(dialogs->proposedNames, (QStringList{QString(), QString(), a, b}));
    EXPECT_EQ(test::dataFileName(w), b);
    EXPECT_EQ(test::record(w).Points.count(), 1);
}

// The data file and its samples file are one record: a samples file that may not be replaced keeps
// the old data file exactly as it was, and the operator is told which file it is.
TEST(FileCommands, SaveOverAReadOnlySamplesFileKeepsTheOldDataFile) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const QString path = folder.file("run.qnd");
    ProgramRun run;
    MainWindow& w = run.w();
    setPoints(w, std::vector<double>(1000, 0.5));
    dialogs->saveNames = {path};
    ASSERT_EQ(w.saveWithDialog(), MainWindow::SaveOutcome::Written);
    const QByteArray old = folder.readFile("run.qnd");
    ::chmod(QFile::encodeName(path + QStringLiteral(".samples")).constData(), 0444);

    setPoints(w, {0.25, 0.125});
    test::setDataSaved(w, false);
    dialogs->saveNames = {path};
    EXPECT_EQ(w.saveWithDialog(), MainWindow::SaveOutcome::Failed);
    EXPECT_EQ(dialogs->errors, QStringList{path + QStringLiteral(".samples: File access denied")});
    EXPECT_EQ(folder.readFile("run.qnd"), old);
    EXPECT_FALSE(test::dataSaved(w));
}

// quendra-cli run holds the lock of its output while it measures: the window's Save of that file is
// refused by name and its measurement stays unsaved.
TEST(FileCommands, SaveOverTheOutputOfARunningCommandLineRunIsRefused) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const QString path = folder.file("run.qnd");
    const int fd = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ProgramRun run;
    MainWindow& w = run.w();
    setPoints(w, {0.25, 0.125});
    test::setDataSaved(w, false);
    dialogs->saveNames = {path};
    EXPECT_EQ(w.saveWithDialog(), MainWindow::SaveOutcome::Failed);
    ::close(fd);
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_TRUE(dialogs->errors[0].startsWith(path + QStringLiteral(": another run is writing it")))
        << dialogs->errors[0].toStdString();
    EXPECT_FALSE(test::dataSaved(w));
    EXPECT_FALSE(QFile::exists(path));
}

// A save that fails keeps the previous file and leaves the state of the measurement as it was.
TEST(FileCommands, FailedSaveChangesNothing) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    quendra::test::ScopedTmpfs disk("size=1m");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString path = disk.file("old.qnd");
    const std::string old = "[Setup]\r\nPeriod=1\r\n[Data]\r\n1.0\r\n";
    quendra::writeFileAtomically(path, old);
    ASSERT_TRUE(disk.makeReadOnly());

    ProgramRun run;
    MainWindow& w = run.w();
    dialogs->openNames = {path};
    w.openWithDialog();
    setPoints(w, {0.5, 0.25});
    test::setDataSaved(w, false);
    test::statusStatePanel(w)->setText(QStringLiteral("Pause"));
    dialogs->saveNames = {path};
    EXPECT_EQ(w.saveWithDialog(), MainWindow::SaveOutcome::Failed);
    EXPECT_EQ(dialogs->errors, QStringList{path + QStringLiteral(": File access denied")});
    EXPECT_FALSE(test::dataSaved(w));
    EXPECT_EQ(test::dataFileName(w), path);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra [old.qnd]*"));
    EXPECT_EQ(test::statusStatePanel(w)->text(), QStringLiteral("Pause"));
    EXPECT_EQ(quendra::readWholeFile(path), old);
}

TEST(FileCommands, OpenThatFailsLeavesTheMeasurement) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    MainWindow& w = run.w();
    setPoints(w, {0.5, 0.25});
    test::periodEdit(w)->setText(QStringLiteral("300"));
    dialogs->openNames = {folder.file("gone.qnd")};
    w.openWithDialog();
    EXPECT_EQ(dialogs->errors, QStringList{folder.file("gone.qnd") + QStringLiteral(": File not found")});
    EXPECT_EQ(test::record(w).Points.count(), 2);
    EXPECT_EQ(test::periodEdit(w)->text(), QStringLiteral("300"));
    EXPECT_TRUE(test::dataFileName(w).isEmpty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra"));
    EXPECT_EQ(test::statusStatePanel(w)->text(), QString());
}

// Reading files as they come: partial, from Windows systems, with either line end.
TEST(FileCommands, OpenReadsWhatTheFileHoldsAndKeepsTheRest) {
    struct Case {
        const char* file;
        std::function<void(MainWindow&)> check;
    };
    auto threePoints = [](MainWindow& w) {
        EXPECT_EQ(test::periodEdit(w)->text(), QStringLiteral("500"));
        EXPECT_EQ(test::infoTextEdit(w)->toPlainText(), QStringLiteral("three points"));
        EXPECT_EQ(test::valveProgramEdit(w)->toPlainText(), QString());
        EXPECT_EQ(test::record(w).StartText, QStringLiteral("01.02.2024 10:00:00"));
        ASSERT_EQ(test::record(w).Points.count(), 3);
        EXPECT_DOUBLE_EQ(test::record(w).Period, 0.5);
        EXPECT_EQ(test::record(w).Points.times(), (std::vector<double>{0.0, 0.5, 1.0}));
        EXPECT_DOUBLE_EQ(test::record(w).Points.values()[0], 0.0125);
        EXPECT_EQ(test::record(w).Points.values()[1], 0.0);  // the empty line
        EXPECT_DOUBLE_EQ(test::record(w).Points.values()[2], -0.00325);
    };
    const Case cases[] = {
        {"datafile_three_lf.qnd", threePoints},
        {"datafile_three_crlf.qnd", threePoints},
        {"datafile_partial.qnd",
         [](MainWindow& w) {
             EXPECT_EQ(test::periodEdit(w)->text(), QStringLiteral("250"));
             EXPECT_EQ(test::signalMaxEdit(w)->text(), QStringLiteral("7"));
             EXPECT_EQ(test::signalMinEdit(w)->text(), QStringLiteral("-1"));  // no key: kept
             EXPECT_EQ(test::electrodesSpin(w)->value(), 3);                   // "Electrodes=5": kept
             EXPECT_EQ(test::record(w).StartText, QStringLiteral("earlier start"));
             EXPECT_EQ(test::runTimePanel(w)->text(), QStringLiteral("Run time: earlier start"));
             EXPECT_EQ(quendra::test::toolButton(w, "BitBtn1")->toolTip(),
                       QStringLiteral("Start of measurement: earlier start"));
             EXPECT_EQ(test::infoTextEdit(w)->toPlainText(), QString());
             EXPECT_EQ(test::valveProgramEdit(w)->toPlainText(), QString());  // no [Valves]: emptied
             EXPECT_EQ(test::record(w).Points.count(), 0);                    // no [Data]: no points
         }},
        {"datafile_cp1252.qnd",
         [](MainWindow& w) {
             EXPECT_EQ(test::infoTextEdit(w)->toPlainText(), QStringLiteral("Temperatur 25 °C, Probe 5 µL"));
             EXPECT_EQ(test::record(w).Points.count(), 1);
         }},
    };
    ScopedSettingsFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScopedScriptedDialogs dialogs;
        ProgramRun run;
        MainWindow& w = run.w();
        test::signalMinEdit(w)->setText(QStringLiteral("-1"));
        test::electrodesSpin(w)->setValue(3);
        test::record(w).StartText = QStringLiteral("earlier start");
        test::infoTextEdit(w)->setPlainText(QStringLiteral("earlier info"));
        test::valveProgramEdit(w)->setPlainText(QStringLiteral("V1=1"));
        setPoints(w, {1, 2, 3, 4});
        dialogs->openNames = {dataFile(QString::fromLatin1(c.file))};
        w.openWithDialog();
        EXPECT_TRUE(dialogs->errors.isEmpty());
        c.check(w);
    }
}

TEST(FileCommands, OpenStopsARunningMeasurementFirst) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    MainWindow& w = run.w();
    test::setDataSaved(w, true);
    w.run();  // Run
    ASSERT_TRUE(test::acquisitionTimer(w)->isActive());
    dialogs->openNames = {dataFile(QStringLiteral("datafile_three_crlf.qnd"))};
    w.openWithDialog();
    EXPECT_FALSE(test::acquisitionTimer(w)->isActive());
    EXPECT_EQ(w.runState(), quendra::kStopped);
    EXPECT_EQ(test::record(w).Points.count(), 3);
}

// Saving through a symbolic link writes the link's target and keeps the link.
TEST(FileCommands, SaveThroughALinkWritesItsTarget) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    QDir(folder.path()).mkdir(QStringLiteral("runs"));
    const QString target = folder.file("runs/target.qnd");
    const QString link = folder.file("link.qnd");
    folder.writeFile("runs/target.qnd", "old");
    ASSERT_TRUE(QFile::link(QStringLiteral("runs/target.qnd"), link));

    ProgramRun run;
    MainWindow& w = run.w();
    setPoints(w, {0.01, 0.02});
    dialogs->saveNames = {link};
    w.saveWithDialog();
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'\n').toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(target).absoluteFilePath());
    const QByteArray written = folder.readFile("runs/target.qnd");
    EXPECT_TRUE(written.startsWith("[Setup]\r\n"));
    ASSERT_TRUE(written.contains("[Data]\r\n"));
    EXPECT_EQ(written.mid(written.indexOf("[Data]\r\n") + 8).count("\r\n"), 2);  // the two points
}

// File > Export holds an item for every export format; each writes the measurement in hand as
// quendra-cli export writes its data file.
TEST(FileCommands, ExportWritesTheMeasurementInHandInEachFormat) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun program;
    const QString fixture = dataFile(QStringLiteral("cli_valves_shown.qnd"));
    program.w().openDataFile(fixture);
    auto* menu = program.w().findChild<QMenu*>(QStringLiteral("Export1"));
    ASSERT_TRUE(menu);
    const auto item = [&](const char* name) {
        return program.w().findChild<QAction*>(QStringLiteral("Export_") + QLatin1String(name));
    };
    for (const Exporter& e : exporters()) EXPECT_TRUE(item(e.name)) << e.name;

    dialogs->saveNames = {folder.file(QStringLiteral("points.csv"))};
    item("csv")->trigger();
    const OpenedMeasurement opened = openMeasurement(fixture);
    const std::string expected = encodePointsCsv(opened.record.Points.times(), opened.fileValues, opened.setup.yUnits);
    EXPECT_EQ(folder.readFile(QStringLiteral("points.csv")).toStdString(), expected);

    dialogs->saveNames = {folder.file(QStringLiteral("graph.png"))};
    item("png")->trigger();
    EXPECT_EQ(QImage(folder.file(QStringLiteral("graph.png"))).size(), kDefaultPictureSize);
    EXPECT_EQ(test::record(program.w()).Points.count(), opened.record.Points.count());

    dialogs->saveNames = {folder.file(QStringLiteral("missing-folder/report.pdf"))};
    item("pdf")->trigger();
    EXPECT_EQ(dialogs->errors.size(), 1);
}
