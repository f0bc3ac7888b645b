#include "app/main_window.h"
#include "analysis/peaks_window.h"
#include "app/about_dialog.h"
#include "app/application_name.h"
#include "app/help_window.h"
#include "app/program_windows.h"
#include "app/status_panel.h"
#include "base/atomic_file.h"
#include "base/settings_location.h"
#include "datafile/data_text_window.h"
#include "graph/graph_colors.h"
#include "graph/graph_colors_dialog.h"
#include "graph/paint_box.h"
#include "instrument/device_setup_window.h"
#include "instrument/instrument_session.h"
#include "instrument/port_driver.h"
#include "instrument/pump_window.h"
#include "instrument/simulated_rig.h"
#include "instrument/vicport.h"
#include "measurement/real_time.h"
#include "measurement/setup_fields.h"
#include "report/print_progress_window.h"
#include "report/print_report_dialog.h"
#include "tests/app/window_controls.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

#include <cerrno>

#include <gtest/gtest.h>

using quendra::test::control;
using quendra::test::ScopedScriptedDialogs;
using quendra::test::ScopedSettingsFolder;
using namespace quendra;

namespace {

/// The windows of one program start, torn down at the end of the scope.
class ProgramRun {
public:
    ProgramRun() { quendra::createWindows(); }
    ~ProgramRun() { quendra::destroyWindows(); }
    /// Closes the main window as the operator's close box does (writes the settings).
    void close() { mainWindow->close(); }
};

QStringList items(const QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
}

}  // namespace

TEST(MainWindow, ControlsCarryTheirCaptionsItemsAndHints) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    MainWindow& w = *mainWindow;

    struct Row {
        const char* name;
        const char* caption;  // text of a label, button or check box; nullptr: not checked
        const char* hint;     // long hint (status bar); nullptr: none
    };
    const Row rows[] = {
        {"Label3", "Period", nullptr},
        {"Edit6", nullptr, "Value of measurement period"},
        {"ComboBox3", nullptr, "Units of measurement period"},
        {"Label4", "Damping", nullptr},
        {"Edit7", nullptr, "Value of noise damping"},
        {"ComboBox4", nullptr, "Units of noise damping"},
        {"Label18", "Cycle  time", nullptr},
        {"Label19", "s", nullptr},
        {"Label10", "Potential  zero", nullptr},
        {"Edit8", nullptr, "Moving of zero line"},
        {"Label1", "Potential axis", nullptr},
        {"Edit2", nullptr, "Minimum value on signal axis"},
        {"Edit3", nullptr, "Maximum value on signal axis"},
        {"ComboBox1", nullptr, "Units of signal axis"},
        {"Label2", "Time axis", nullptr},
        {"Label13", "Electrode current", nullptr},
        {"ShowCurrent", "Show", nullptr},
        {"Label14", "Electrodes", nullptr},
        {"Button2", "Pump", "Pump direct control window"},
        {"UsingPump", "Using", nullptr},
        {"ShowPump", "Show", nullptr},
        {"RunPumpIfStop", "Run if stop", nullptr},
        {"RunPumpIfPause", "Run if pause", nullptr},
        {"Label12", "Valves", nullptr},
        {"UsingValves", "Using", nullptr},
        {"ShowValves", "Show", nullptr},
        {"Memo2", nullptr, "Text of the program for valves and pumps"},
        {"Panel5", "", "Current status of the program"},
        {"Panel6", "", "Current value of time axis"},
        {"Panel7", "", "Current value of signal axis"},
        {"Panel8", "", "Number of current point"},
        {"Panel9", "", "Additional information"},
        {"Panel3", "", nullptr},
        {"PaintBox3", nullptr, "Graphic presentation of valve states during measurement"},
        {"PaintBox2", nullptr, "Graphic presentation of the signal"},
        {"Label9", "0", nullptr},
        {"Memo1", nullptr, "Description of the experiment"},
        {"BitBtn1", "&Run", "Start of measurement"},
        {"BitBtn2", "&Pause", "Pause of measurement"},
        {"BitBtn3", "&Stop", "Stop of measurement"},
        {"ToolButton8", nullptr, "Printing of report from measurements"},
        {"CheckBox3", "V1", "Valve 1 on/off"},
        {"CheckBox14", "V12", "Valve 12 on/off"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* widget = w.findChild<QWidget*>(QString::fromUtf8(r.name));
        ASSERT_NE(widget, nullptr);
        if (r.caption) {
            QString text;
            if (auto* l = qobject_cast<QLabel*>(widget)) text = l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(widget)) text = b->text();
            EXPECT_EQ(text, QString::fromUtf8(r.caption));
        }
        EXPECT_EQ(widget->statusTip(), r.hint ? QString::fromUtf8(r.hint) : QString());
    }

    EXPECT_EQ(items(test::periodUnitCombo(w)), (QStringList{"ms", "s"}));
    EXPECT_EQ(items(test::dampingUnitCombo(w)), (QStringList{"%", "ms", "s"}));
    EXPECT_EQ(items(test::signalUnitCombo(w)), (QStringList{"uV", "mV", "V", "kV"}));
    EXPECT_EQ(items(test::timeUnitCombo(w)), (QStringList{"s", "min", "h"}));
    EXPECT_EQ(items(control<QComboBox>(w, QStringLiteral("ComboBox5"))), (QStringList{"pA", "nA", "uA", "mA", "A"}));
    for (QComboBox* list : {test::signalUnitCombo(w), test::timeUnitCombo(w), test::periodUnitCombo(w),
                            test::dampingUnitCombo(w), control<QComboBox>(w, QStringLiteral("ComboBox5"))})
        EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(test::electrodesSpin(w)->minimum(), 2);
    for (ValveCheckBox* box : test::valveBoxes(w)) EXPECT_TRUE(box->isHidden());

    // Run enabled, Pause and Stop disabled, both timers off, at start.
    EXPECT_TRUE(quendra::test::toolButton(w, "BitBtn1")->isEnabled());
    EXPECT_FALSE(quendra::test::toolButton(w, "BitBtn2")->isEnabled());
    EXPECT_FALSE(quendra::test::toolButton(w, "BitBtn3")->isEnabled());
    EXPECT_TRUE(quendra::test::action(w, "Run1")->isEnabled());
    EXPECT_FALSE(quendra::test::action(w, "Pause1")->isEnabled());
    EXPECT_FALSE(quendra::test::action(w, "Stop1")->isEnabled());
    EXPECT_FALSE(test::acquisitionTimer(w)->isActive());
    EXPECT_EQ(test::acquisitionTimer(w)->interval(), 110);
    EXPECT_EQ(test::redrawTimer(w)->interval(), 100);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra"));
}

TEST(MainWindow, MenuItemsCarryCaptionsShortcutsAndHints) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    MainWindow& w = *mainWindow;
    struct Row {
        QAction* action;
        const char* caption;
        const char* shortcut;
        const char* toolTip;
        const char* statusTip;
    };
    const Row rows[] = {
        {quendra::test::action(w, "FileNew1"), "&New", "Ctrl+N", "New", "Create a new file"},
        {quendra::test::action(w, "FileOpen1"), "&Open", "Ctrl+O", "Open", "Open a file"},
        {quendra::test::action(w, "FileSave1"), "&Save", "Ctrl+S", "Save", "Save current file"},
        {quendra::test::action(w, "FileSaveAs1"), "Save &As...", "Ctrl+Shift+S", "Save As",
         "Save current file with different name"},
        {quendra::test::action(w, "Printersetup1"), "Printer set&up", "", nullptr, nullptr},
        {quendra::test::action(w, "Print1"), "&Print", "Ctrl+P", nullptr, nullptr},
        {quendra::test::action(w, "FileExit1"), "E&xit", "Ctrl+Q", "Exit", "Exit application"},
        {quendra::test::action(w, "EditCut1"), "Cu&t", "Ctrl+X", "Cut",
         "Cuts the selection and puts it on the Clipboard"},
        {quendra::test::action(w, "EditCopy1"), "&Copy", "Ctrl+C", "Copy",
         "Copies the selection and puts it on the Clipboard"},
        {quendra::test::action(w, "EditPaste1"), "&Paste", "Ctrl+V", "Paste", "Inserts Clipboard contents"},
        {quendra::test::action(w, "Viewdatatext1"), "&View data text", "", nullptr, nullptr},
        {quendra::test::action(w, "Run1"), "&Run", "", nullptr, nullptr},
        {quendra::test::action(w, "Pause1"), "&Pause", "", nullptr, nullptr},
        {quendra::test::action(w, "Stop1"), "&Stop", "Esc", nullptr, nullptr},
        {quendra::test::action(w, "Setzeroline1"), "Set &zero line", "F12", nullptr, nullptr},
        {quendra::test::action(w, "Stopifmaxtime1"), "&Stop if max time", "", nullptr, nullptr},
        {quendra::test::action(w, "Changerange1"), "&Change range during working", "", nullptr, nullptr},
        {quendra::test::action(w, "Detectoroff"), "&Detector off during Pause", "", nullptr, nullptr},
        {quendra::test::action(w, "Graphsetup1"), "&Graph setup", "", nullptr, nullptr},
        {quendra::test::action(w, "Devicetest1"), "&Device setup", "", nullptr, nullptr},
        {quendra::test::action(w, "Helpindex1"), "&Help index", "F1", nullptr, nullptr},
        {quendra::test::action(w, "HelpAbout1"), "&About...", "", "About",
         "Displays program information, version number, and copyright"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.caption);
        ASSERT_NE(r.action, nullptr);
        EXPECT_EQ(r.action->text(), QString::fromUtf8(r.caption));
        EXPECT_EQ(r.action->shortcut().toString(), QString::fromUtf8(r.shortcut));
        if (r.toolTip) {
            EXPECT_EQ(r.action->toolTip(), QString::fromUtf8(r.toolTip));
        }
        if (r.statusTip) {
            EXPECT_EQ(r.action->statusTip(), QString::fromUtf8(r.statusTip));
        }
    }
    EXPECT_EQ(quendra::test::menu(w, "File1")->menuAction()->statusTip(), QStringLiteral("File related commands"));
    EXPECT_EQ(quendra::test::menu(w, "Edit1")->menuAction()->statusTip(), QStringLiteral("Edit commands"));
    EXPECT_EQ(quendra::test::menu(w, "Help1")->menuAction()->statusTip(), QStringLiteral("Help topics"));
    EXPECT_EQ(quendra::test::menu(w, "File1")->title(), QStringLiteral("&File"));
    EXPECT_EQ(quendra::test::menu(w, "Work1")->title(), QStringLiteral("&Work"));
    EXPECT_EQ(quendra::test::menu(w, "Options1")->title(), QStringLiteral("&Options"));
    EXPECT_EQ(quendra::test::menu(w, "Setup1")->title(), QStringLiteral("&Setup"));
    for (QAction* tick : {quendra::test::action(w, "Stopifmaxtime1"), quendra::test::action(w, "Changerange1"),
                          quendra::test::action(w, "Detectoroff")})
        EXPECT_TRUE(tick->isCheckable());
}

TEST(MainWindow, FirstStartGivesTheDefaultsAndClosingWritesEveryKey) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    {
        ProgramRun run;
        MainWindow& w = *mainWindow;
        EXPECT_EQ(test::periodEdit(w)->text(), "100");
        EXPECT_EQ(test::periodUnitCombo(w)->currentText(), "ms");
        EXPECT_EQ(test::dampingEdit(w)->text(), "0");
        EXPECT_EQ(test::dampingUnitCombo(w)->currentText(), "%");
        EXPECT_EQ(test::cycleTimeEdit(w)->text(), "30");
        EXPECT_EQ(test::zeroEdit(w)->text(), "0");
        EXPECT_EQ(test::signalMinEdit(w)->text(), "0");
        EXPECT_EQ(test::signalMaxEdit(w)->text(), "100");
        EXPECT_EQ(test::signalUnitCombo(w)->currentText(), "mV");
        EXPECT_EQ(test::timeMinEdit(w)->text(), "0");
        EXPECT_EQ(test::timeMaxEdit(w)->text(), "100");
        EXPECT_EQ(test::timeUnitCombo(w)->currentText(), "s");
        EXPECT_EQ(test::currentProgramEdit(w)->text(), "");
        EXPECT_EQ(control<QComboBox>(w, QStringLiteral("ComboBox5"))->currentText(), "uA");
        EXPECT_EQ(test::pumpProgramEdit(w)->text(), "50");
        EXPECT_TRUE(test::usingPumpBox(w)->isChecked());
        EXPECT_TRUE(test::usingValvesBox(w)->isChecked());
        for (QCheckBox* box : {test::showCurrentBox(w), test::showPumpBox(w), test::showValvesBox(w),
                               test::runPumpIfStopBox(w), test::runPumpIfPauseBox(w)})
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        for (QAction* tick : {quendra::test::action(w, "Stopifmaxtime1"), quendra::test::action(w, "Changerange1"),
                              quendra::test::action(w, "Detectoroff")})
            EXPECT_FALSE(tick->isChecked());
        EXPECT_EQ(test::electrodesSpin(w)->value(), 2);
        EXPECT_TRUE(test::valveProgramEdit(w)->toPlainText().isEmpty());
        EXPECT_TRUE(test::infoTextEdit(w)->toPlainText().isEmpty());
        EXPECT_FALSE(test::startMaximized(w));
        run.close();
    }
    const QString ini = QString::fromUtf8(folder.readFile("quendra.ini"));
    const char* keys[] = {"Window maximized",
                          "Period",
                          "Period units",
                          "Damping",
                          "Damping units",
                          "Cycle time",
                          "Zero",
                          "Y min",
                          "Y max",
                          "Y units",
                          "X min",
                          "X max",
                          "X units",
                          "Current",
                          "Current units",
                          "Show current",
                          "Using pump",
                          "Show pump",
                          "Run pump if stop",
                          "Run pump if pause",
                          "Pump",
                          "Using valves",
                          "Show valves",
                          "Max time stop",
                          "Change range",
                          "Detector off",
                          "Electrodes"};
    int previous = -1;
    for (const char* key : keys) {
        const int at = ini.indexOf(QStringLiteral("\r\n%1=").arg(QString::fromUtf8(key)));
        EXPECT_GT(at, previous) << key;  // every key, in the order written
        previous = at;
    }
    EXPECT_TRUE(ini.startsWith("[Setup]\r\nWindow maximized=0\r\nPeriod=100\r\nPeriod units=ms\r\n"));
}

TEST(MainWindow, SettingsSurviveARestart) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    {
        ProgramRun run;
        MainWindow& w = *mainWindow;
        test::periodEdit(w)->setText("250");
        test::periodUnitCombo(w)->setCurrentIndex(1);
        test::signalMinEdit(w)->setText("-50");
        test::signalUnitCombo(w)->setCurrentIndex(-1);  // a list without selection stores an empty unit name
        test::usingPumpBox(w)->setChecked(false);
        test::usingValvesBox(w)->setChecked(false);
        test::showValvesBox(w)->setChecked(true);
        quendra::test::action(w, "Detectoroff")->setChecked(true);
        test::electrodesSpin(w)->setValue(3);
        test::valveProgramEdit(w)->setPlainText("V1=10,20,SA\n\n  V2 = 0,5  \nV3=1=2");
        test::infoTextEdit(w)->setPlainText("pH=7\n  buffer  \n\nsecond line");
        run.close();
    }
    {
        ProgramRun run;
        MainWindow& w = *mainWindow;
        EXPECT_EQ(test::periodEdit(w)->text(), "250");
        EXPECT_EQ(test::periodUnitCombo(w)->currentText(), "s");
        EXPECT_EQ(test::signalMinEdit(w)->text(), "-50");
        EXPECT_EQ(test::signalUnitCombo(w)->currentIndex(), -1);
        EXPECT_FALSE(test::usingPumpBox(w)->isChecked());
        EXPECT_FALSE(test::usingValvesBox(w)->isChecked());
        EXPECT_TRUE(test::showValvesBox(w)->isChecked());
        EXPECT_TRUE(quendra::test::action(w, "Detectoroff")->isChecked());
        EXPECT_EQ(test::electrodesSpin(w)->value(), 3);
        // Empty lines are not kept, nor the blanks at the ends of a line.
        EXPECT_EQ(test::valveProgramEdit(w)->toPlainText(), "V1=10,20,SA\nV2 = 0,5\nV3=1=2");
        // Info lines keep what follows their first "=".
        EXPECT_EQ(test::infoTextEdit(w)->toPlainText(), "pH=7\nbuffer\nsecond line");
    }
}

TEST(MainWindow, HandEditedSettingsAreBroughtIntoRange) {
    struct Case {
        const char* electrodes;
        int atCreation;  // the main window alone: 2..4
        int atStart;     // with every window of the program
    };
    const Case cases[] = {{"7", 4, 4}, {"4", 4, 4}, {"0x3", 3, 3}, {"0", 2, 2}, {"-1", 2, 2}, {"abc", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.electrodes);
        ScopedSettingsFolder folder;
        ScopedScriptedDialogs dialogs;
        folder.writeFile("quendra.ini", QByteArray("[setup]\nELECTRODES=") + c.electrodes +
                                            "\nUsing pump=word\nShow pump=2\nY units=mv\n"
                                            "[Info]\nsame=\nSAME=\n");
        {
            quendra::InstrumentSession instrument(folder.file("quendra.ini"), folder.file("krv530.ini"));
            quendra::MeasurementSession session(instrument.instrument());
            MainWindow alone(instrument, session);
            EXPECT_EQ(test::electrodesSpin(alone)->value(), c.atCreation);
        }
        ProgramRun run;
        EXPECT_EQ(test::electrodesSpin(*mainWindow)->value(), c.atStart);
        EXPECT_TRUE(test::usingPumpBox(*mainWindow)->isChecked());  // a word reads as the default
        EXPECT_TRUE(test::showPumpBox(*mainWindow)->isChecked());   // 2 is true
        EXPECT_EQ(test::signalUnitCombo(*mainWindow)->currentIndex(),
                  -1);  // "mv" matches no entry exactly
        EXPECT_EQ(test::infoTextEdit(*mainWindow)->toPlainText(), "same\nSAME");
    }
}

// Four electrodes stay four whatever the other windows do: the Device setup window once lowered
// the main window's spin box to 3 when a potentiostat was chosen, so a start, a run and the
// settings written at the end all turned 4 into 3.
TEST(MainWindow, FourElectrodesStayFourThroughDeviceSetupARunAndTheSettings) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    folder.writeFile("quendra.ini", "[Setup]\r\nElectrodes=4\r\n");
    {
        ProgramRun run;
        MainWindow& w = *mainWindow;
        w.onFirstShown();
        auto* potentiostats = control<QComboBox>(*deviceSetupWindow, "ComboBox1");
        for (int i = potentiostats->count() - 1; i >= 0; --i) potentiostats->setCurrentIndex(i);
        w.run();
        w.stop();
        EXPECT_EQ(test::electrodesSpin(w)->value(), 4);
        EXPECT_EQ(w.measurementSetup().setup().electrodes, 4);
        run.close();
    }
    EXPECT_TRUE(folder.readFile("quendra.ini").contains("Electrodes=4\r\n")) << folder.readFile("quendra.ini").data();
}

TEST(MainWindow, TheOtherWindowsFollowTheSetupAsTyped) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    MainWindow& w = *mainWindow;
    const quendra::MeasurementSetupModel& model = w.measurementSetup();
    EXPECT_EQ(model.setup(), w.setupOfControls());

    // The instrument sends current steps in the unit chosen now; the data text names it.
    control<QComboBox>(w, QStringLiteral("ComboBox5"))->setCurrentIndex(1);
    EXPECT_EQ(model.setup().currentUnits, QStringLiteral("nA"));
    EXPECT_EQ(instrumentSession->currentUnit(), 1);
    test::electrodesSpin(w)->setValue(4);
    test::infoTextEdit(w)->setPlainText(QStringLiteral("pH 7"));
    EXPECT_EQ(model.setup(), w.setupOfControls());
    control<QCheckBox>(*dataTextWindow, "CheckBox3")->setChecked(true);
    dataTextWindow->refresh();
    EXPECT_TRUE(control<QPlainTextEdit>(*dataTextWindow, "Memo2")->toPlainText().contains(QStringLiteral("[nA]")))
        << control<QPlainTextEdit>(*dataTextWindow, "Memo2")->toPlainText().toStdString();
}

// The parameter panel takes every field of the setup that has a control by the table of setup
// fields: each control changes its own member and no other (a restart shows them back).
TEST(MainWindow, EachControlOfTheSetupTakesItsOwnField) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    MainWindow& w = *mainWindow;
    for (const SetupField& f : setupFields()) {
        if (!f.control) continue;
        SCOPED_TRACE(f.settingsKey);
        MeasurementSetup expected = w.setupOfControls();
        const QString name = QLatin1String(f.control);
        switch (f.kind) {
        case FieldKind::Number:
        case FieldKind::Text:
            control<QLineEdit>(w, name)->setText(QStringLiteral("7.5"));
            expected.*f.text = QStringLiteral("7.5");
            break;
        case FieldKind::Unit: {
            QComboBox* list = control<QComboBox>(w, name);
            list->setCurrentIndex(list->currentIndex() == 0 ? 1 : 0);
            expected.*f.text = list->currentText();
            break;
        }
        case FieldKind::Flag:
            control<QCheckBox>(w, name)->toggle();
            expected.*f.flag = !(expected.*f.flag);
            break;
        case FieldKind::Count:
            control<QSpinBox>(w, name)->setValue(f.maximum);
            expected.*f.count = f.maximum;
            break;
        }
        EXPECT_EQ(w.setupOfControls(), expected);
        EXPECT_EQ(w.measurementSetup().setup(), expected);
    }
}

TEST(MainWindow, AWriteThatFailsNamesTheFile) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    // A folder that cannot be created, whoever runs the test (root ignores permissions).
    const QString unwritable = folder.file("plain-file/sub");
    folder.writeFile("plain-file", "not a folder");
    quendra::overrideSettingsDirectory(unwritable);
    {
        ProgramRun run;
        run.close();
    }
    // The main window reports its settings file; windows that write at the end may report it too.
    ASSERT_GE(dialogs->errors.size(), 1);
    for (const QString& error : dialogs->errors)
        EXPECT_EQ(error, QStringLiteral("Unable to write to %1/quendra.ini").arg(unwritable));
}

TEST(MainWindow, ClosingWhileZoomedStoresTheAxesFromBeforeTheZoom) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    {
        ProgramRun run;
        MainWindow& w = *mainWindow;
        test::view(w).Zoomed = true;
        test::view(w).SavedXMinText = "0";
        test::view(w).SavedXMaxText = "100";
        test::view(w).SavedYMinText = "0";
        test::view(w).SavedYMaxText = "100";
        test::timeMinEdit(w)->setText("25.000");
        test::timeMaxEdit(w)->setText("50.000");
        test::signalMinEdit(w)->setText("51.220");
        test::signalMaxEdit(w)->setText("87.805");
        run.close();
    }
    ProgramRun run;
    EXPECT_EQ(test::timeMinEdit(*mainWindow)->text(), "0");
    EXPECT_EQ(test::timeMaxEdit(*mainWindow)->text(), "100");
    EXPECT_EQ(test::signalMinEdit(*mainWindow)->text(), "0");
    EXPECT_EQ(test::signalMaxEdit(*mainWindow)->text(), "100");
}

TEST(MainWindow, ResizingMovesAndStretchesTheAnchoredControls) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    MainWindow& w = *mainWindow;
    w.show();
    const QRect memoBefore = test::infoTextEdit(w)->geometry();
    const QSize canvasBefore = control<PaintBox>(w, QStringLiteral("PaintBox1"))->canvas().size();
    w.resize(w.width() + 100, w.height() + 60);
    QApplication::processEvents();
    EXPECT_EQ(test::infoTextEdit(w)->geometry().top(), memoBefore.top() + 60);
    EXPECT_EQ(test::infoTextEdit(w)->geometry().width(), memoBefore.width() + 100);
    EXPECT_EQ(control<PaintBox>(w, QStringLiteral("PaintBox1"))->canvas().size(), canvasBefore + QSize(100, 60));
    EXPECT_EQ(control<QFrame>(w, QStringLiteral("Panel1"))->width(), 201);
    EXPECT_GE(w.minimumHeight(), 508);
}

TEST(MainWindow, ScreenshotOfTheMainWindow) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    mainWindow->show();
    QTimer::singleShot(300, [] {});
    const auto until = QDateTime::currentMSecsSinceEpoch() + 300;
    while (QDateTime::currentMSecsSinceEpoch() < until) QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString target = QCoreApplication::applicationDirPath() + QStringLiteral("/main-window.png");
    EXPECT_TRUE(mainWindow->grab().save(target));
    std::printf("main window picture: %s\n", target.toLocal8Bit().constData());
}

TEST(MainWindow, HelpIndexOpensTheHelpFileBesideTheProgramFromAnyFolder) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QDir::rootPath());
    test::trigger(*mainWindow, "Helpindex1");
    QDir::setCurrent(previous);
    auto* viewer = mainWindow->findChild<HelpWindow*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(control<QTextBrowser>(*viewer, "Browser")->toPlainText().contains(QStringLiteral("What Quendra does")));

    viewer->openHelpFile(folder.file("missing.hlp"));
    EXPECT_TRUE(
        control<QTextBrowser>(*viewer, "Browser")->toPlainText().contains(QStringLiteral("Help file not found")));
}

TEST(MainWindow, AboutBoxNamesTheProgramAndTheSettingsFolder) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    test::trigger(*mainWindow, "HelpAbout1");
    EXPECT_EQ(dialogs->modalsShown, 1);
    EXPECT_EQ(aboutDialog->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(control<QLabel>(*aboutDialog, "ProductName")->text(), QStringLiteral("Quendra"));
    EXPECT_EQ(control<QLabel>(*aboutDialog, "Version")->text(), QStringLiteral("Version 1.0"));
    EXPECT_EQ(control<QPushButton>(*aboutDialog, "OKButton")->text(), QStringLiteral("OK"));
    EXPECT_TRUE(control<QLabel>(*aboutDialog, "SettingsFolder")->text().endsWith(folder.path()));
    EXPECT_FALSE(control<QLabel>(*aboutDialog, "PortDriver")->text().isEmpty());

    // The tests turn real-time scheduling off. Wanted, the line tells when the box is shown whether
    // this user may have it, and else how to allow it.
    EXPECT_EQ(control<QLabel>(*aboutDialog, "RealTime")->text(), QStringLiteral("Real-time scheduling: turned off"));
    qputenv("QUENDRA_NO_REALTIME", "0");
    dialogs->modalResult = [](QDialog& box) {
        box.show();
        box.hide();
        return static_cast<int>(QDialog::Accepted);
    };
    test::trigger(*mainWindow, "HelpAbout1");
    qputenv("QUENDRA_NO_REALTIME", "1");
    const QString line = control<QLabel>(*aboutDialog, "RealTime")->text();
    EXPECT_TRUE(quendra::realTimeAllowed() ? line == QStringLiteral("Real-time scheduling: allowed")
                                           : line.contains(QStringLiteral("\"@lp - rtprio 20\"")))
        << line.toStdString();
}

TEST(WindowTitles, AreExactlyTheCaptions) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const QString testName = QCoreApplication::applicationName();
    quendra::nameApplication();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Quendra"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.quendra.Quendra"));
    // No display name of the program's own: it follows the application name. A display name set
    // would be appended by the platform to every title that does not already end with it.
    QCoreApplication::setApplicationName(QStringLiteral("title probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("title probe"));
    QCoreApplication::setApplicationName(testName);

    ProgramRun run;
    const std::pair<const QWidget*, const char*> windows[] = {
        {mainWindow, "Quendra"},
        {aboutDialog, "About"},
        {printReportDialog, "Print report"},
        {printProgressWindow, "Printing"},
        {dataTextWindow, "View data text"},
        {graphColorsDialog, "Graph colors"},
        {deviceSetupWindow, "Device setup"},
        {pumpWindow, "Pump direct control"},
    };
    for (const auto& [window, caption] : windows) EXPECT_EQ(window->windowTitle(), QString::fromUtf8(caption));
    mainWindow->setCaption(QStringLiteral("/data/run1.qnd"));
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("Quendra [run1.qnd]"));
}

// Every control the operator works (buttons, edits, lists) in every window can be found by its
// name, as GUI checks and automation find them. The parts Qt builds inside a control (a spin
// box's edit, a table's corner button) are the control's, not the window's.
TEST(WindowControls, EveryControlHasAName) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    const QWidget* windows[] = {mainWindow,          aboutDialog,    printReportDialog,
                                printProgressWindow, dataTextWindow, graphColorsDialog,
                                deviceSetupWindow,   pumpWindow,     peaksWindow};
    const auto isControl = [](const QWidget* w) {
        return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
               qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
               qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
    };
    const auto insideAControl = [](const QWidget* w, const QWidget* window) {
        for (const QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(up) || qobject_cast<const QComboBox*>(up) ||
                qobject_cast<const QAbstractSpinBox*>(up))
                return true;
        return false;
    };
    QStringList unnamed;
    for (const QWidget* window : windows) {
        for (const QWidget* w : window->findChildren<QWidget*>()) {
            if (w->window() != window || !isControl(w) || insideAControl(w, window) || !w->objectName().isEmpty())
                continue;
            const auto* button = qobject_cast<const QAbstractButton*>(w);
            const QString text = button ? button->text() : QString();
            unnamed << window->objectName() + u' ' + QString::fromLatin1(w->metaObject()->className()) + u' ' + text;
        }
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
}

TEST(MainWindow, EndingTheProgramLeavesThePumpWindowsTypedSpeedsUnstored) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    {
        ProgramRun run;
        test::control<QPushButton>(*mainWindow, QStringLiteral("Button2"))->click();
        ASSERT_TRUE(pumpWindow->isVisible());
        control<QLineEdit>(*pumpWindow, "Edit1")->setText(QStringLiteral("33"));
        run.close();
        // As the application quits it closes every window still open.
        QApplication::closeAllWindows();
        EXPECT_FALSE(pumpWindow->isVisible());
    }
    const QString ini = QString::fromUtf8(folder.readFile("quendra.ini"));
    EXPECT_TRUE(ini.contains(QStringLiteral("[Setup]")));  // the main window did write its settings
    EXPECT_FALSE(ini.contains(QStringLiteral("[Pump]"))) << ini.toStdString();
}

namespace {

/// True when every line of `before`, with its line end, stands in `after` in the same order.
bool keepsEveryLine(const QByteArray& before, const QByteArray& after) {
    qsizetype from = 0;
    qsizetype at = 0;
    while (at < before.size()) {
        qsizetype end = at;
        while (end < before.size() && before[end] != '\n' && before[end] != '\r') ++end;
        if (end < before.size())
            end += (before[end] == '\r' && end + 1 < before.size() && before[end + 1] == '\n') ? 2 : 1;
        const qsizetype found = after.indexOf(before.mid(at, end - at), from);
        if (found < 0) return false;
        from = found + (end - at);
        at = end;
    }
    return true;
}

struct SeenControls {
    QString period;
    bool usingPump;
    int electrodes;
    QString valves;
    QString info;
};

SeenControls seen() {
    const MainWindow& w = *mainWindow;
    return {test::periodEdit(w)->text(), test::usingPumpBox(w)->isChecked(), test::electrodesSpin(w)->value(),
            test::valveProgramEdit(w)->toPlainText(), test::infoTextEdit(w)->toPlainText()};
}

QByteArray manyInfoLines(int count) {
    QByteArray text = "[Info]\r\n";
    for (int i = 0; i < count; ++i) text += "line " + QByteArray::number(i) + " pH=7=\r\n";
    return text;
}

QString manyInfoText(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i) lines << QStringLiteral("line %1 pH=7").arg(i);
    return lines.join(u'\n');
}

}  // namespace

TEST(MainWindow, HandEditedSettingsFilesComeBackWhole) {
    struct Case {
        const char* name;
        QByteArray file;
        SeenControls expected;
    };
    const Case cases[] = {
        {"repeated info and valve keys",
         "[Valves]\r\nV1=0 10=\r\nV1=5 15=\r\n[Info]\r\npH=7=\r\npH=8=\r\npH=\r\n",
         {"100", true, 2, "V1=0 10\nV1=5 15", "pH=7\npH=8\npH"}},
        {"lines starting with [",
         "[Info]\r\n[Cu2+] = 10 uM=\r\n[Na+]=\r\n[Setup]\r\nPeriod=5\r\n",
         {"5", true, 2, "", "[Cu2+] = 10 uM\n[Na+]"}},
        {"20 000 info lines", manyInfoLines(20000), {"100", true, 2, "", manyInfoText(20000)}},
        {"windows-1252 in owned and unowned sections",
         "[Notes]\r\nrinse with 5 \xB5L=\xE4\r\n[Setup]\r\nPeriod=250\r\n[Info]\r\n25 \xB0"
         "C=\r\n",
         {"250", true, 2, "", "25 \u00B0C"}},
        {"cr-only line ends",
         "[Setup]\rPeriod=250\r[Valves]\rV1=0 10=\r[Info]\rnote=\r",
         {"250", true, 2, "V1=0 10", "note"}},
        {"lf line ends",
         "[Setup]\nPeriod=250\n[Valves]\nV1=0 10=\n\n[Info]\nnote=\n",
         {"250", true, 2, "V1=0 10", "note"}},
        {"hand-typed lines without the closing =",
         "[Valves]\r\nV1=0 10\r\n[Info]\r\npH=7\r\nplain words\r\n",
         {"100", true, 2, "V1=0 10", "pH=7\nplain words"}},
        {"a bracketed header only", "[Setup]  \r\n  Period = 9\r\n[ Info ]\r\na=\r\n", {"9", true, 2, "", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedSettingsFolder folder;
        ScopedScriptedDialogs dialogs;
        folder.writeFile("quendra.ini", c.file);
        for (int start = 0; start < 2; ++start) {
            ProgramRun run;
            const SeenControls got = seen();
            EXPECT_EQ(got.period, c.expected.period);
            EXPECT_EQ(got.usingPump, c.expected.usingPump);
            EXPECT_EQ(got.electrodes, c.expected.electrodes);
            EXPECT_EQ(got.valves, c.expected.valves);
            EXPECT_EQ(got.info, c.expected.info);
            run.close();
        }
        EXPECT_TRUE(dialogs->errors.isEmpty());
        const QByteArray written = folder.readFile("quendra.ini");
        EXPECT_TRUE(keepsEveryLine(c.file, written)) << written.left(400).toStdString();
    }
}

TEST(MainWindow, IntegersBeyond32BitsGiveTheDefaults) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    folder.writeFile("quendra.ini",
                     "[Setup]\r\nUsing pump=4294967296\r\nUsing valves=0x-1\r\nElectrodes=8589934595\r\n"
                     "Show pump=0x 1\r\n[Colors]\r\nCapacitance=99999999999\r\nBkg=-1\r\n");
    ProgramRun run;
    EXPECT_TRUE(test::usingPumpBox(*mainWindow)->isChecked());
    EXPECT_TRUE(test::usingValvesBox(*mainWindow)->isChecked());
    EXPECT_FALSE(test::showPumpBox(*mainWindow)->isChecked());
    EXPECT_EQ(test::electrodesSpin(*mainWindow)->value(), 2);
    const quendra::GraphColors defaults;
    EXPECT_EQ(graphColorsDialog->colors().SignalLine, defaults.SignalLine);
    EXPECT_EQ(graphColorsDialog->colors().Bkg, defaults.Bkg);
}

TEST(MainWindow, ADiskThatFillsDuringCloseChangesNothing) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const QByteArray before = "[Setup]\r\nPeriod=100\r\n[Valves]\r\nV1=0 10=\r\n";
    folder.writeFile("quendra.ini", before);
    {
        ProgramRun run;
        test::periodEdit(*mainWindow)->setText("250");
        test::valveProgramEdit(*mainWindow)->setPlainText(QStringLiteral("V1=0 10\nV2=5 15"));
        quendra::failNextAtomicWrite(quendra::AtomicWriteStep::Write, ENOSPC, 30);
        run.close();
    }
    EXPECT_EQ(dialogs->errors, QStringList{QStringLiteral("Unable to write to %1").arg(folder.file("quendra.ini"))});
    // None of the main window's writes landed (other windows' own keys may have been added since).
    const QByteArray after = folder.readFile("quendra.ini");
    EXPECT_TRUE(keepsEveryLine(before, after));
    EXPECT_FALSE(after.contains("250"));
    EXPECT_FALSE(after.contains("V2"));
}

TEST(MainWindow, ReadOnlyProgramFolderSettingsAreReadThenCopied) {
    ScopedSettingsFolder program;
    ScopedSettingsFolder home;
    ScopedScriptedDialogs dialogs;
    program.writeFile("quendra.ini", "[Setup]\r\nPeriod=250\r\n[Info]\r\nbeside the program=\r\n");
    const QString user = home.file("quendra");
    quendra::overrideSettingsFolders(quendra::SettingsFolders{program.path(), false, user});
    {
        ProgramRun run;
        EXPECT_EQ(test::periodEdit(*mainWindow)->text(), "250");
        EXPECT_EQ(test::infoTextEdit(*mainWindow)->toPlainText(), "beside the program");
        test::trigger(*mainWindow, "HelpAbout1");
        const QString about = control<QLabel>(*aboutDialog, "SettingsFiles")->text();
        EXPECT_TRUE(about.contains(program.file("quendra.ini"))) << about.toStdString();
        EXPECT_TRUE(about.contains(QStringLiteral("not writable"))) << about.toStdString();
        test::infoTextEdit(*mainWindow)->setPlainText(QStringLiteral("changed"));
        run.close();
    }
    EXPECT_TRUE(dialogs->errors.isEmpty());
    EXPECT_EQ(program.readFile("quendra.ini"),
              QByteArray("[Setup]\r\nPeriod=250\r\n[Info]\r\nbeside the program=\r\n"));
    {
        ProgramRun run;
        EXPECT_EQ(test::periodEdit(*mainWindow)->text(), "250");
        EXPECT_EQ(test::infoTextEdit(*mainWindow)->toPlainText(), "changed");
        aboutDialog->refreshDetails();
        EXPECT_TRUE(control<QLabel>(*aboutDialog, "SettingsFiles")->text().contains(user + "/quendra.ini"));
    }
}

TEST(MainWindow, AReadOnlySettingsFileIsNotReplaced) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const QByteArray before = "[Setup]\r\nPeriod=100\r\n";
    folder.writeFile("quendra.ini", before);
    ::chmod(QFile::encodeName(folder.file("quendra.ini")).constData(), 0444);
    {
        ProgramRun run;
        test::periodEdit(*mainWindow)->setText("250");
        run.close();
    }
    ASSERT_GE(dialogs->errors.size(), 1);
    EXPECT_EQ(dialogs->errors.front(), QStringLiteral("Unable to write to %1").arg(folder.file("quendra.ini")));
    EXPECT_EQ(folder.readFile("quendra.ini"), before);
}

namespace {

/// A simulated rig behind a port that another program holds until it lets go.
class HeldPort final : public quendra::PortBackend {
public:
    bool held = true;
    bool open(QString& error) override {
        if (held) error = QStringLiteral("/dev/parport0 is in use by another program");
        return !held;
    }
    void close() override {}
    std::uint8_t read(std::uint16_t port) override { return rig_.read(port); }
    void write(std::uint16_t port, std::uint8_t value) override { rig_.write(port, value); }
    QString description() const override { return QStringLiteral("/dev/parport0 (ppdev)"); }

private:
    quendra::SimulatedRig rig_{quendra::SimulatorSettings{}, std::make_shared<quendra::ManualClock>()};
};

}  // namespace

TEST(MainWindow, APortFreedAfterTheStartIsTakenWhenDeviceSetupOpens) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    auto owned = std::make_unique<HeldPort>();
    HeldPort& port = *owned;
    quendra::setPortBackendForTesting(std::move(owned));
    {
        ProgramRun program;
        EXPECT_FALSE(quendra::portDriverStatus().open);
        port.held = false;
        test::trigger(*mainWindow, "Devicetest1");
        EXPECT_TRUE(quendra::portDriverStatus().open);
        EXPECT_EQ(control<QLabel>(*deviceSetupWindow, "Label4")->text(), QStringLiteral("OK"));
    }
    CloseTVicPort();
    quendra::setPortBackendForTesting(nullptr);
}
