#include "app/atomic_file.h"
#include "app/forms.h"
#include "app/sdimain.h"
#include "app/status_panel.h"
#include "tests/datafile/scoped_mount.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

using quendra::OperatorDialogs;
using quendra::test::ScopedScriptedDialogs;
using quendra::test::ScopedSettingsFolder;
using quendra::test::dataFile;

namespace {

/// One program start, first activation done, torn down at the end of the scope.
class ProgramRun {
public:
    ProgramRun() {
        quendra::createForms();
        SDIAppForm->FormActivate();
    }
    ~ProgramRun() { quendra::destroyForms(); }
    TSDIAppForm& w() { return *SDIAppForm; }
};

void setPoints(TSDIAppForm& w, std::vector<double> volts) { w.Record.replacePoints(std::move(volts)); }

/// Points as a running measurement stores them: each one reaches the window.
void storePoints(TSDIAppForm& w, int count) {
    for (int i = 0; i < count; ++i) {
        w.Record.storePoint(w.Record.NextPointTime, 0.001 * i, w.Record.XMax);
        w.PointStored();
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
        {"Yes, save dialog cancelled", OperatorDialogs::Yes, nullptr, true, false},
        {"Yes, save failed", OperatorDialogs::Yes, "missing-folder/saved.qnd", false, false},
    };
    struct Command {
        const char* name;
        std::function<bool(TSDIAppForm&)> runAndTellWhetherItWentOn;
    };
    const Command commands[] = {
        {"New",
         [](TSDIAppForm& w) {
             w.FileNew1Execute();
             return w.Record.PointCount == 0;
         }},
        {"Exit",
         [](TSDIAppForm& w) {
             w.FileExit1Execute();
             return !w.Port;  // closing the window closed the port driver
         }},
        {"Run", [](TSDIAppForm& w) { return w.AskDataNotSaved(); }},
    };
    for (const Command& command : commands) {
        for (const Script& script : scripts) {
            SCOPED_TRACE(std::string(command.name) + ", " + script.name);
            QFile::remove(folder.file("saved.qnd"));
            ScopedScriptedDialogs dialogs;
            ProgramRun run;
            setPoints(run.w(), {0.01, 0.02});
            run.w().DataSaved = false;
            dialogs->answers = {script.answer};
            if (script.saveName) dialogs->saveNames = {folder.file(script.saveName)};

            EXPECT_EQ(command.runAndTellWhetherItWentOn(run.w()), script.goesOn);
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
        std::function<void(TSDIAppForm&, ScopedScriptedDialogs&)> make;
        bool asks;
    };
    const auto save = [&](TSDIAppForm& w, ScopedScriptedDialogs& dialogs) {
        dialogs->saveNames = {folder.file("kept.qnd")};
        w.FileSave1Execute();
        ASSERT_TRUE(w.DataSaved);
    };
    const State states[] = {
        {"nothing measured", [](TSDIAppForm&, ScopedScriptedDialogs&) {}, false},
        {"after New", [](TSDIAppForm& w, ScopedScriptedDialogs&) { w.FileNew1Execute(); }, false},
        {"saved",
         [&](TSDIAppForm& w, ScopedScriptedDialogs& dialogs) {
             storePoints(w, 3);
             save(w, dialogs);
         },
         false},
        {"opened",
         [&](TSDIAppForm& w, ScopedScriptedDialogs& dialogs) {
             dialogs->openNames = {dataFile(QStringLiteral("datafile_three_crlf.qnd"))};
             w.FileOpen1Execute();
         },
         false},
        {"unsaved", [](TSDIAppForm& w, ScopedScriptedDialogs&) { storePoints(w, 3); }, true},
        {"saved, then more points",
         [&](TSDIAppForm& w, ScopedScriptedDialogs& dialogs) {
             storePoints(w, 3);
             save(w, dialogs);
             storePoints(w, 1);
         },
         true},
    };
    struct Way {
        const char* name;
        std::function<void(TSDIAppForm&)> take;
        std::function<bool(TSDIAppForm&)> wentOn;  // nullptr: Open, which shows its dialog
    };
    const Way ways[] = {
        {"close box", [](TSDIAppForm& w) { w.close(); }, [](TSDIAppForm& w) { return !w.Port; }},
        {"Exit", [](TSDIAppForm& w) { w.FileExit1Execute(); }, [](TSDIAppForm& w) { return !w.Port; }},
        {"New", [](TSDIAppForm& w) { w.FileNew1Execute(); }, [](TSDIAppForm& w) { return w.Record.PointCount == 0; }},
        {"Open", [](TSDIAppForm& w) { w.FileOpen1Execute(); }, nullptr},
        {"Run",
         [](TSDIAppForm& w) {
             w.BitBtn1Click();
             w.BitBtn3Click();
         },
         [](TSDIAppForm& w) { return w.Record.PointCount == 0; }},
    };
    for (const Way& way : ways) {
        for (const State& state : states) {
            SCOPED_TRACE(std::string(way.name) + ", " + state.name);
            ScopedScriptedDialogs dialogs;
            ProgramRun run;
            TSDIAppForm& w = run.w();
            state.make(w, dialogs);
            const int points = w.Record.PointCount;
            dialogs->questions.clear();
            dialogs->proposedNames.clear();
            dialogs->answers = {OperatorDialogs::Cancel};
            way.take(w);
            EXPECT_EQ(dialogs->questions.size(), state.asks ? 1 : 0);
            if (state.asks) {
                // Cancelled: the measurement stays, and no file dialog was shown.
                EXPECT_EQ(w.Record.PointCount, points);
                EXPECT_TRUE(w.Port);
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
    TSDIAppForm& w = run.w();
    w.Record.StartText = QStringLiteral("15.12.2026 09:00:00");
    storePoints(w, 2);
    EXPECT_FALSE(w.DataSaved);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra"));
    dialogs->saveNames = {folder.file("run.qnd")};
    w.FileSave1Execute();
    EXPECT_TRUE(w.DataSaved);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra [run.qnd]"));

    storePoints(w, 1);
    EXPECT_FALSE(w.DataSaved);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra [run.qnd]*"));
    EXPECT_EQ(w.DataFileName, folder.file("run.qnd"));

    dialogs->answers = {OperatorDialogs::No};
    w.FileNew1Execute();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra"));
    EXPECT_EQ(w.Panel3->text(), QString());
    storePoints(w, 1);
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("Run time: 15.12.2026 09:00:00"));
    EXPECT_TRUE(w.HasUnsavedPoints());
}

// Loading is honest: a file that is no data file changes nothing; unreadable lines are told once.
TEST(FileCommands, OpenRefusesNonDataFilesAndTellsOfUnreadableLines) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    TSDIAppForm& w = run.w();
    setPoints(w, {0.5, 0.25});
    w.DataSaved = true;
    w.Edit6->setText(QStringLiteral("300"));
    w.Memo1->setPlainText(QStringLiteral("kept info"));
    folder.writeFile("lower.qnd", "[setup]\r\nPeriod=1\r\n[data]\r\n1\r\n");
    folder.writeFile("empty.qnd", "");
    for (const char* name : {"lower.qnd", "empty.qnd"}) {
        SCOPED_TRACE(name);
        dialogs->errors.clear();
        dialogs->openNames = {folder.file(name)};
        w.FileOpen1Execute();
        ASSERT_EQ(dialogs->errors.size(), 1);
        EXPECT_TRUE(dialogs->errors.front().contains(folder.file(name)));
        EXPECT_EQ(w.Record.PointCount, 2);
        EXPECT_EQ(w.Edit6->text(), QStringLiteral("300"));
        EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("kept info"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra"));
    }

    folder.writeFile("odd.qnd", "[Setup]\r\nY units=V\r\n[Data]\r\n1,5\r\n2.5 \r\nx\r\n3\r\nNaN\r\n1e309\r\n");
    dialogs->errors.clear();
    dialogs->openNames = {folder.file("odd.qnd")};
    w.FileOpen1Execute();
    EXPECT_EQ(dialogs->errors,
              QStringList{"3 lines of [Data] could not be read and were loaded as 0; the first is line 6"});
    EXPECT_EQ(w.Record.PointValues, (std::vector<double>{1.5, 2.5, 0, 3, 0, 0}));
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
        QString period, periodUnit, damping, dampingUnit, zero, cycle, yMin, yMax, yUnit, xMin, xMax, xUnit,
            current, pump;
        bool showCurrent, usingPump, showPump, usingValves, showValves;
        int electrodes;
    };
    const Texts saved = {"250", "ms", "5", "s", "-2", "45", "-100", "100", "mV", "0", "2", "min",
                         "1 5, 2 -5", "40 10", true, false, true, false, true, 3};
    const Texts other = {"1", "s", "0", "%", "0", "30", "0", "1", "V", "0", "100", "s", "", "50",
                         false, true, false, true, false, 2};
    auto set = [](TSDIAppForm& w, const Texts& t) {
        w.Edit6->setText(t.period);
        selectUnit(w.ComboBox3, qPrintable(t.periodUnit));
        w.Edit7->setText(t.damping);
        selectUnit(w.ComboBox4, qPrintable(t.dampingUnit));
        w.Edit8->setText(t.zero);
        w.Edit10->setText(t.cycle);
        w.Edit2->setText(t.yMin);
        w.Edit3->setText(t.yMax);
        selectUnit(w.ComboBox1, qPrintable(t.yUnit));
        w.Edit4->setText(t.xMin);
        w.Edit5->setText(t.xMax);
        selectUnit(w.ComboBox2, qPrintable(t.xUnit));
        w.CurrentEdit->setText(t.current);
        w.PumpEdit->setText(t.pump);
        w.ShowCurrent->setChecked(t.showCurrent);
        w.UsingPump->setChecked(t.usingPump);
        w.ShowPump->setChecked(t.showPump);
        w.UsingValves->setChecked(t.usingValves);
        w.ShowValves->setChecked(t.showValves);
        w.Electrodes->setValue(t.electrodes);
    };
    auto expectShows = [](TSDIAppForm& w, const Texts& t) {
        EXPECT_EQ(w.Edit6->text(), t.period);
        EXPECT_EQ(w.ComboBox3->currentText(), t.periodUnit);
        EXPECT_EQ(w.Edit7->text(), t.damping);
        EXPECT_EQ(w.ComboBox4->currentText(), t.dampingUnit);
        EXPECT_EQ(w.Edit8->text(), t.zero);
        EXPECT_EQ(w.Edit10->text(), t.cycle);
        EXPECT_EQ(w.Edit2->text(), t.yMin);
        EXPECT_EQ(w.Edit3->text(), t.yMax);
        EXPECT_EQ(w.ComboBox1->currentText(), t.yUnit);
        EXPECT_EQ(w.Edit4->text(), t.xMin);
        EXPECT_EQ(w.Edit5->text(), t.xMax);
        EXPECT_EQ(w.ComboBox2->currentText(), t.xUnit);
        EXPECT_EQ(w.CurrentEdit->text(), t.current);
        EXPECT_EQ(w.PumpEdit->text(), t.pump);
        EXPECT_EQ(w.ShowCurrent->isChecked(), t.showCurrent);
        EXPECT_EQ(w.UsingPump->isChecked(), t.usingPump);
        EXPECT_EQ(w.ShowPump->isChecked(), t.showPump);
        EXPECT_EQ(w.UsingValves->isChecked(), t.usingValves);
        EXPECT_EQ(w.ShowValves->isChecked(), t.showValves);
        EXPECT_EQ(w.Electrodes->value(), t.electrodes);
    };

    double writtenFactor = 0;
    int writtenDecimals = 0;
    {
        ProgramRun run;
        TSDIAppForm& w = run.w();
        set(w, saved);
        w.Memo1->setPlainText(info);
        w.Memo2->setPlainText(valves);
        w.Record.StartText = QStringLiteral("14.03.2024 09:41:07");
        w.XYFactors();
        setPoints(w, volts);
        w.DataSaved = false;
        w.Panel5->setText(QStringLiteral("Zoom"));
        dialogs->saveNames = {path};
        w.FileSave1Execute();
        EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'\n').toStdString();
        EXPECT_TRUE(w.DataSaved);
        EXPECT_EQ(w.DataFileName, path);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra [run.qnd]"));
        EXPECT_EQ(w.Panel5->text(), QStringLiteral("Zoom"));
        writtenFactor = w.Record.YUnitFactor;
        writtenDecimals = w.Record.SignalDecimals + 2;
    }
    {
        ProgramRun run;  // a new start: other settings, no points
        TSDIAppForm& w = run.w();
        set(w, other);
        w.Memo1->setPlainText(QStringLiteral("other info"));
        w.Memo2->setPlainText(QStringLiteral("V3=1"));
        w.FileNew1Execute();
        dialogs->openNames = {path};
        w.FileOpen1Execute();
        EXPECT_TRUE(dialogs->errors.isEmpty());
        expectShows(w, saved);
        EXPECT_EQ(w.Memo1->toPlainText(), info);
        EXPECT_EQ(w.Memo2->toPlainText(), valves);
        EXPECT_EQ(w.Record.StartText, QStringLiteral("14.03.2024 09:41:07"));
        EXPECT_EQ(w.BitBtn1->toolTip(), QStringLiteral("Start of measurement: 14.03.2024 09:41:07"));
        EXPECT_EQ(w.Panel3->text(), QStringLiteral("Run time: 14.03.2024 09:41:07"));
        EXPECT_EQ(w.Panel5->text(), QString());
        EXPECT_EQ(w.DataFileName, path);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra [run.qnd]"));
        EXPECT_TRUE(w.DataSaved);  // the file holds every point
        ASSERT_EQ(w.Record.PointCount, static_cast<int>(volts.size()));
        ASSERT_EQ(w.Record.PointTimes.size(), volts.size());
        const double tolerance = 0.5 * std::pow(10.0, -writtenDecimals) * writtenFactor * (1 + 1e-9);
        for (std::size_t i = 0; i < volts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(w.Record.PointValues[i], volts[i], tolerance);
            EXPECT_DOUBLE_EQ(w.Record.PointTimes[i], static_cast<double>(i) * w.Record.Period);
        }
    }
}

TEST(FileCommands, EachDialogOffersTheNameItLastConfirmed) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    TSDIAppForm& w = run.w();
    const QString a = folder.file("a.qnd");
    const QString b = folder.file("b.qnd");
    quendra::writeFileAtomically(b, "[Data]\r\n1\r\n");

    dialogs->saveNames = {a};
    w.FileSave1Execute();
    dialogs->openNames = {b};
    w.FileOpen1Execute();
    EXPECT_EQ(w.DataFileName, b);
    w.FileSave1Execute();  // Save always shows its dialog; cancelled here
    w.FileOpen1Execute();  // cancelled: nothing happens
    EXPECT_EQ(dialogs->proposedNames, (QStringList{QString(), QString(), a, b}));
    EXPECT_EQ(w.DataFileName, b);
    EXPECT_EQ(w.Record.PointCount, 1);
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
    TSDIAppForm& w = run.w();
    dialogs->openNames = {path};
    w.FileOpen1Execute();
    setPoints(w, {0.5, 0.25});
    w.DataSaved = false;
    w.Panel5->setText(QStringLiteral("Pause"));
    dialogs->saveNames = {path};
    EXPECT_EQ(w.SaveWithDialog(), TSDIAppForm::SaveOutcome::Failed);
    EXPECT_EQ(dialogs->errors, QStringList{QStringLiteral("File access denied")});
    EXPECT_FALSE(w.DataSaved);
    EXPECT_EQ(w.DataFileName, path);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra [old.qnd]"));
    EXPECT_EQ(w.Panel5->text(), QStringLiteral("Pause"));
    EXPECT_EQ(quendra::readWholeFile(path), old);
}

TEST(FileCommands, OpenThatFailsLeavesTheMeasurement) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    TSDIAppForm& w = run.w();
    setPoints(w, {0.5, 0.25});
    w.Edit6->setText(QStringLiteral("300"));
    dialogs->openNames = {folder.file("gone.qnd")};
    w.FileOpen1Execute();
    EXPECT_EQ(dialogs->errors, QStringList{QStringLiteral("File not found")});
    EXPECT_EQ(w.Record.PointCount, 2);
    EXPECT_EQ(w.Edit6->text(), QStringLiteral("300"));
    EXPECT_TRUE(w.DataFileName.isEmpty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra"));
    EXPECT_EQ(w.Panel5->text(), QString());
}

// Reading files as they come: partial, from Windows systems, with either line end.
TEST(FileCommands, OpenReadsWhatTheFileHoldsAndKeepsTheRest) {
    struct Case {
        const char* file;
        std::function<void(TSDIAppForm&)> check;
    };
    auto threePoints = [](TSDIAppForm& w) {
        EXPECT_EQ(w.Edit6->text(), QStringLiteral("500"));
        EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("three points"));
        EXPECT_EQ(w.Memo2->toPlainText(), QString());
        EXPECT_EQ(w.Record.StartText, QStringLiteral("01.02.2024 10:00:00"));
        ASSERT_EQ(w.Record.PointCount, 3);
        EXPECT_DOUBLE_EQ(w.Record.Period, 0.5);
        EXPECT_EQ(w.Record.PointTimes, (std::vector<double>{0.0, 0.5, 1.0}));
        EXPECT_DOUBLE_EQ(w.Record.PointValues[0], 0.0125);
        EXPECT_EQ(w.Record.PointValues[1], 0.0);  // the empty line
        EXPECT_DOUBLE_EQ(w.Record.PointValues[2], -0.00325);
    };
    const Case cases[] = {
        {"datafile_three_lf.qnd", threePoints},
        {"datafile_three_crlf.qnd", threePoints},
        {"datafile_partial.qnd",
         [](TSDIAppForm& w) {
             EXPECT_EQ(w.Edit6->text(), QStringLiteral("250"));
             EXPECT_EQ(w.Edit3->text(), QStringLiteral("7"));
             EXPECT_EQ(w.Edit2->text(), QStringLiteral("-1"));  // no key: kept
             EXPECT_EQ(w.Electrodes->value(), 3);                // "Electrodes=5": kept
             EXPECT_EQ(w.Record.StartText, QStringLiteral("earlier start"));
             EXPECT_EQ(w.Panel3->text(), QStringLiteral("Run time: earlier start"));
             EXPECT_EQ(w.BitBtn1->toolTip(), QStringLiteral("Start of measurement: earlier start"));
             EXPECT_EQ(w.Memo1->toPlainText(), QString());
             EXPECT_EQ(w.Memo2->toPlainText(), QString());  // no [Valves]: emptied
             EXPECT_EQ(w.Record.PointCount, 0);              // no [Data]: no points
         }},
        {"datafile_cp1252.qnd",
         [](TSDIAppForm& w) {
             EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("Temperatur 25 °C, Probe 5 µL"));
             EXPECT_EQ(w.Record.PointCount, 1);
         }},
    };
    ScopedSettingsFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScopedScriptedDialogs dialogs;
        ProgramRun run;
        TSDIAppForm& w = run.w();
        w.Edit2->setText(QStringLiteral("-1"));
        w.Electrodes->setValue(3);
        w.Record.StartText = QStringLiteral("earlier start");
        w.Memo1->setPlainText(QStringLiteral("earlier info"));
        w.Memo2->setPlainText(QStringLiteral("V1=1"));
        setPoints(w, {1, 2, 3, 4});
        dialogs->openNames = {dataFile(QString::fromLatin1(c.file))};
        w.FileOpen1Execute();
        EXPECT_TRUE(dialogs->errors.isEmpty());
        c.check(w);
    }
}

TEST(FileCommands, OpenStopsARunningMeasurementFirst) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    TSDIAppForm& w = run.w();
    w.DataSaved = true;
    w.BitBtn1Click();  // Run
    ASSERT_TRUE(w.Timer1->isActive());
    dialogs->openNames = {dataFile(QStringLiteral("datafile_three_crlf.qnd"))};
    w.FileOpen1Execute();
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_EQ(w.Record.RunState, quendra::kStopped);
    EXPECT_EQ(w.Record.PointCount, 3);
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
    TSDIAppForm& w = run.w();
    setPoints(w, {0.01, 0.02});
    dialogs->saveNames = {link};
    w.FileSave1Execute();
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'\n').toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(target).absoluteFilePath());
    const QByteArray written = folder.readFile("runs/target.qnd");
    EXPECT_TRUE(written.startsWith("[Setup]\r\n"));
    ASSERT_TRUE(written.contains("[Data]\r\n"));
    EXPECT_EQ(written.mid(written.indexOf("[Data]\r\n") + 8).count("\r\n"), 2);  // the two points
}
