#include "app/about.h"
#include "app/application_name.h"
#include "app/atomic_file.h"
#include "app/forms.h"
#include "app/help_window.h"
#include "app/sdimain.h"
#include "app/settings_location.h"
#include "app/status_panel.h"
#include "graph/colors.h"
#include "graph/graph_colors.h"
#include "graph/paint_box.h"
#include "datafile/viewdta.h"
#include "instrument/devices.h"
#include "instrument/pumps.h"
#include "report/printbox.h"
#include "report/printwn.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QAbstractButton>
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

using quendra::test::ScopedScriptedDialogs;
using quendra::test::ScopedSettingsFolder;

namespace {

/// The windows of one program start, torn down at the end of the scope.
class ProgramRun {
public:
    ProgramRun() { quendra::createForms(); }
    ~ProgramRun() { quendra::destroyForms(); }
    /// Closes the main window as the operator's close box does (writes the settings).
    void close() { SDIAppForm->close(); }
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
    TSDIAppForm& w = *SDIAppForm;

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

    EXPECT_EQ(items(w.ComboBox3), (QStringList{"ms", "s"}));
    EXPECT_EQ(items(w.ComboBox4), (QStringList{"%", "ms", "s"}));
    EXPECT_EQ(items(w.ComboBox1), (QStringList{"uV", "mV", "V", "kV"}));
    EXPECT_EQ(items(w.ComboBox2), (QStringList{"s", "min", "h"}));
    EXPECT_EQ(items(w.ComboBox5), (QStringList{"pA", "nA", "uA", "mA", "A"}));
    for (QComboBox* list : {w.ComboBox1, w.ComboBox2, w.ComboBox3, w.ComboBox4, w.ComboBox5})
        EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(w.Electrodes->minimum(), 2);
    for (ValveCheckBox* box : w.ValveBoxes) EXPECT_TRUE(box->isHidden());

    // Run enabled, Pause and Stop disabled, both timers off, at start.
    EXPECT_TRUE(w.BitBtn1->isEnabled());
    EXPECT_FALSE(w.BitBtn2->isEnabled());
    EXPECT_FALSE(w.BitBtn3->isEnabled());
    EXPECT_TRUE(w.Run1->isEnabled());
    EXPECT_FALSE(w.Pause1->isEnabled());
    EXPECT_FALSE(w.Stop1->isEnabled());
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 110);
    EXPECT_EQ(w.Timer2->interval(), 100);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quendra"));
}

TEST(MainWindow, MenuItemsCarryCaptionsShortcutsAndHints) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    TSDIAppForm& w = *SDIAppForm;
    struct Row {
        QAction* action;
        const char* caption;
        const char* shortcut;
        const char* toolTip;
        const char* statusTip;
    };
    const Row rows[] = {
        {w.FileNewItem, "&New", "Ctrl+N", "New", "Create a new file"},
        {w.FileOpenItem, "&Open", "Ctrl+O", "Open", "Open a file"},
        {w.FileSaveItem, "&Save", "Ctrl+S", "Save", "Save current file"},
        {w.FileSaveAsItem, "Save &As...", "", "Save As", "Save current file with different name"},
        {w.Printersetup1, "Pri&nter setup", "", nullptr, nullptr},
        {w.Print1, "&Print", "", nullptr, nullptr},
        {w.FileExitItem, "E&xit", "", "Exit", "Exit application"},
        {w.CutItem, "Cu&t", "Ctrl+X", "Cut", "Cuts the selection and puts it on the Clipboard"},
        {w.CopyItem, "&Copy", "Ctrl+C", "Copy", "Copies the selection and puts it on the Clipboard"},
        {w.PasteItem, "&Paste", "Ctrl+V", "Paste", "Inserts Clipboard contents"},
        {w.Viewdatatext1, "&View data text", "", nullptr, nullptr},
        {w.Run1, "&Run", "", nullptr, nullptr},
        {w.Pause1, "&Pause", "", nullptr, nullptr},
        {w.Stop1, "&Stop", "Esc", nullptr, nullptr},
        {w.Setzeroline1, "Set &zero line", "F12", nullptr, nullptr},
        {w.Stopifmaxtime1, "&Stop if max time", "", nullptr, nullptr},
        {w.Changerange1, "&Change range during working", "", nullptr, nullptr},
        {w.Detectoroff, "&Detector off during Pause", "", nullptr, nullptr},
        {w.Graphsetup1, "&Graph setup", "", nullptr, nullptr},
        {w.Devicetest1, "&Device setup", "", nullptr, nullptr},
        {w.Helpindex1, "&Help index", "F1", nullptr, nullptr},
        {w.HelpAboutItem, "&About...", "", "About", "Displays program information, version number, and copyright"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.caption);
        ASSERT_NE(r.action, nullptr);
        EXPECT_EQ(r.action->text(), QString::fromUtf8(r.caption));
        EXPECT_EQ(r.action->shortcut().toString(), QString::fromUtf8(r.shortcut));
        if (r.toolTip) EXPECT_EQ(r.action->toolTip(), QString::fromUtf8(r.toolTip));
        if (r.statusTip) EXPECT_EQ(r.action->statusTip(), QString::fromUtf8(r.statusTip));
    }
    EXPECT_EQ(w.File1->menuAction()->statusTip(), QStringLiteral("File related commands"));
    EXPECT_EQ(w.Edit1->menuAction()->statusTip(), QStringLiteral("Edit commands"));
    EXPECT_EQ(w.Help1->menuAction()->statusTip(), QStringLiteral("Help topics"));
    EXPECT_EQ(w.File1->title(), QStringLiteral("&File"));
    EXPECT_EQ(w.Work1->title(), QStringLiteral("&Work"));
    EXPECT_EQ(w.Options1->title(), QStringLiteral("&Options"));
    EXPECT_EQ(w.Setup1->title(), QStringLiteral("&Setup"));
    for (QAction* tick : {w.Stopifmaxtime1, w.Changerange1, w.Detectoroff}) EXPECT_TRUE(tick->isCheckable());
}

TEST(MainWindow, FirstStartGivesTheDefaultsAndClosingWritesEveryKey) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    {
        ProgramRun run;
        TSDIAppForm& w = *SDIAppForm;
        EXPECT_EQ(w.Edit6->text(), "100");
        EXPECT_EQ(w.ComboBox3->currentText(), "ms");
        EXPECT_EQ(w.Edit7->text(), "0");
        EXPECT_EQ(w.ComboBox4->currentText(), "%");
        EXPECT_EQ(w.Edit10->text(), "30");
        EXPECT_EQ(w.Edit8->text(), "0");
        EXPECT_EQ(w.Edit2->text(), "0");
        EXPECT_EQ(w.Edit3->text(), "100");
        EXPECT_EQ(w.ComboBox1->currentText(), "mV");
        EXPECT_EQ(w.Edit4->text(), "0");
        EXPECT_EQ(w.Edit5->text(), "100");
        EXPECT_EQ(w.ComboBox2->currentText(), "s");
        EXPECT_EQ(w.CurrentEdit->text(), "");
        EXPECT_EQ(w.ComboBox5->currentText(), "uA");
        EXPECT_EQ(w.PumpEdit->text(), "50");
        EXPECT_TRUE(w.UsingPump->isChecked());
        EXPECT_TRUE(w.UsingValves->isChecked());
        for (QCheckBox* box : {w.ShowCurrent, w.ShowPump, w.ShowValves, w.RunPumpIfStop, w.RunPumpIfPause})
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        for (QAction* tick : {w.Stopifmaxtime1, w.Changerange1, w.Detectoroff}) EXPECT_FALSE(tick->isChecked());
        EXPECT_EQ(w.Electrodes->value(), 2);
        EXPECT_TRUE(w.Memo2->toPlainText().isEmpty());
        EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
        EXPECT_FALSE(w.StartMaximized);
        run.close();
    }
    const QString ini = QString::fromUtf8(folder.readFile("quendra.ini"));
    const char* keys[] = {"Window maximized", "Period", "Period units", "Damping", "Damping units", "Cycle time",
                          "Zero", "Y min", "Y max", "Y units", "X min", "X max", "X units", "Current",
                          "Current units", "Show current", "Using pump", "Show pump", "Run pump if stop",
                          "Run pump if pause", "Pump", "Using valves", "Show valves", "Max time stop",
                          "Change range", "Detector off", "Electrodes"};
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
        TSDIAppForm& w = *SDIAppForm;
        w.Edit6->setText("250");
        w.ComboBox3->setCurrentIndex(1);
        w.Edit2->setText("-50");
        w.ComboBox1->setCurrentIndex(-1);  // a list without selection stores an empty unit name
        w.UsingPump->setChecked(false);
        w.UsingValves->setChecked(false);
        w.ShowValves->setChecked(true);
        w.Detectoroff->setChecked(true);
        w.Electrodes->setValue(3);
        w.Memo2->setPlainText("V1=10,20,SA\n\n  V2 = 0,5  \nV3=1=2");
        w.Memo1->setPlainText("pH=7\n  buffer  \n\nsecond line");
        run.close();
    }
    {
        ProgramRun run;
        TSDIAppForm& w = *SDIAppForm;
        EXPECT_EQ(w.Edit6->text(), "250");
        EXPECT_EQ(w.ComboBox3->currentText(), "s");
        EXPECT_EQ(w.Edit2->text(), "-50");
        EXPECT_EQ(w.ComboBox1->currentIndex(), -1);
        EXPECT_FALSE(w.UsingPump->isChecked());
        EXPECT_FALSE(w.UsingValves->isChecked());
        EXPECT_TRUE(w.ShowValves->isChecked());
        EXPECT_TRUE(w.Detectoroff->isChecked());
        EXPECT_EQ(w.Electrodes->value(), 3);
        // Empty lines are not kept, nor the blanks at the ends of a line.
        EXPECT_EQ(w.Memo2->toPlainText(), "V1=10,20,SA\nV2 = 0,5\nV3=1=2");
        // Info lines keep what follows their first "=".
        EXPECT_EQ(w.Memo1->toPlainText(), "pH=7\nbuffer\nsecond line");
    }
}

TEST(MainWindow, HandEditedSettingsAreBroughtIntoRange) {
    struct Case {
        const char* electrodes;
        int atCreation;  // the main window alone: 2..4
        int atStart;     // once the Device setup window has lowered the maximum to 3
    };
    const Case cases[] = {{"7", 4, 3}, {"0x3", 3, 3}, {"0", 2, 2}, {"-1", 2, 2}, {"abc", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.electrodes);
        ScopedSettingsFolder folder;
        ScopedScriptedDialogs dialogs;
        folder.writeFile("quendra.ini", QByteArray("[setup]\nELECTRODES=") + c.electrodes +
                                            "\nUsing pump=word\nShow pump=2\nY units=mv\n"
                                            "[Info]\nsame=\nSAME=\n");
        {
            TSDIAppForm alone;
            EXPECT_EQ(alone.Electrodes->value(), c.atCreation);
        }
        ProgramRun run;
        EXPECT_EQ(SDIAppForm->Electrodes->value(), c.atStart);
        EXPECT_TRUE(SDIAppForm->UsingPump->isChecked());       // a word reads as the default
        EXPECT_TRUE(SDIAppForm->ShowPump->isChecked());        // 2 is true
        EXPECT_EQ(SDIAppForm->ComboBox1->currentIndex(), -1);  // "mv" matches no entry exactly
        EXPECT_EQ(SDIAppForm->Memo1->toPlainText(), "same\nSAME");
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
        TSDIAppForm& w = *SDIAppForm;
        w.Record.Zoomed = true;
        w.Record.SavedXMinText = "0";
        w.Record.SavedXMaxText = "100";
        w.Record.SavedYMinText = "0";
        w.Record.SavedYMaxText = "100";
        w.Edit4->setText("25.000");
        w.Edit5->setText("50.000");
        w.Edit2->setText("51.220");
        w.Edit3->setText("87.805");
        run.close();
    }
    ProgramRun run;
    EXPECT_EQ(SDIAppForm->Edit4->text(), "0");
    EXPECT_EQ(SDIAppForm->Edit5->text(), "100");
    EXPECT_EQ(SDIAppForm->Edit2->text(), "0");
    EXPECT_EQ(SDIAppForm->Edit3->text(), "100");
}

TEST(MainWindow, ResizingMovesAndStretchesTheAnchoredControls) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    TSDIAppForm& w = *SDIAppForm;
    w.show();
    const QRect memoBefore = w.Memo1->geometry();
    const QSize canvasBefore = w.PaintBox1->canvas().size();
    w.resize(w.width() + 100, w.height() + 60);
    QApplication::processEvents();
    EXPECT_EQ(w.Memo1->geometry().top(), memoBefore.top() + 60);
    EXPECT_EQ(w.Memo1->geometry().width(), memoBefore.width() + 100);
    EXPECT_EQ(w.PaintBox1->canvas().size(), canvasBefore + QSize(100, 60));
    EXPECT_EQ(w.Panel1->width(), 201);
    EXPECT_GE(w.minimumHeight(), 508);
}

TEST(MainWindow, ScreenshotOfTheMainWindow) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    SDIAppForm->show();
    QTimer::singleShot(300, [] {});
    const auto until = QDateTime::currentMSecsSinceEpoch() + 300;
    while (QDateTime::currentMSecsSinceEpoch() < until) QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString target = QCoreApplication::applicationDirPath() + QStringLiteral("/main-window.png");
    EXPECT_TRUE(SDIAppForm->grab().save(target));
    std::printf("main window picture: %s\n", target.toLocal8Bit().constData());
}

TEST(MainWindow, HelpIndexOpensTheHelpFileBesideTheProgramFromAnyFolder) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QDir::rootPath());
    SDIAppForm->Helpindex1Click();
    QDir::setCurrent(previous);
    auto* viewer = SDIAppForm->findChild<THelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->Browser->toPlainText().contains(QStringLiteral("What Quendra does")));

    viewer->openHelpFile(folder.file("missing.hlp"));
    EXPECT_TRUE(viewer->Browser->toPlainText().contains(QStringLiteral("Help file not found")));
}

TEST(MainWindow, AboutBoxNamesTheProgramAndTheSettingsFolder) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    ProgramRun run;
    SDIAppForm->HelpAbout1Execute();
    EXPECT_EQ(dialogs->modalsShown, 1);
    EXPECT_EQ(AboutBox->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(AboutBox->ProductName->text(), QStringLiteral("Quendra"));
    EXPECT_EQ(AboutBox->Version->text(), QStringLiteral("Version 1.0"));
    EXPECT_EQ(AboutBox->OKButton->text(), QStringLiteral("OK"));
    EXPECT_TRUE(AboutBox->SettingsFolder->text().endsWith(folder.path()));
    EXPECT_FALSE(AboutBox->PortDriver->text().isEmpty());
}

TEST(WindowTitles, AreExactlyTheCaptions) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const QString testName = QCoreApplication::applicationName();
    quendra::nameApplication();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Quendra"));
    // No display name of the program's own: it follows the application name. A display name set
    // would be appended by the platform to every title that does not already end with it.
    QCoreApplication::setApplicationName(QStringLiteral("title probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("title probe"));
    QCoreApplication::setApplicationName(testName);

    ProgramRun run;
    const std::pair<const QWidget*, const char*> windows[] = {
        {SDIAppForm, "Quendra"},         {AboutBox, "About"},     {PrintRep, "Print report"},
        {PrintBox1, "Printing"},         {Viewdata, "View data text"}, {GColor, "Graph colors"},
        {Device, "Device setup"},        {Pump, "Pump direct control"},
    };
    for (const auto& [window, caption] : windows) EXPECT_EQ(window->windowTitle(), QString::fromUtf8(caption));
    SDIAppForm->SetCaption(QStringLiteral("/data/run1.qnd"));
    EXPECT_EQ(SDIAppForm->windowTitle(), QStringLiteral("Quendra [run1.qnd]"));
}

TEST(MainWindow, EndingTheProgramLeavesThePumpWindowsTypedSpeedsUnstored) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    {
        ProgramRun run;
        SDIAppForm->Button2Click();
        ASSERT_TRUE(Pump->isVisible());
        Pump->Edit1->setText(QStringLiteral("33"));
        run.close();
        // As the application quits it closes every window still open.
        QApplication::closeAllWindows();
        EXPECT_FALSE(Pump->isVisible());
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
        if (end < before.size()) end += (before[end] == '\r' && end + 1 < before.size() && before[end + 1] == '\n') ? 2 : 1;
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
    const TSDIAppForm& w = *SDIAppForm;
    return {w.Edit6->text(), w.UsingPump->isChecked(), w.Electrodes->value(), w.Memo2->toPlainText(),
            w.Memo1->toPlainText()};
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
         "[Notes]\r\nrinse with 5 \xB5L=\xE4\r\n[Setup]\r\nPeriod=250\r\n[Info]\r\n25 \xB0" "C=\r\n",
         {"250", true, 2, "", "25 \u00B0C"}},
        {"cr-only line ends", "[Setup]\rPeriod=250\r[Valves]\rV1=0 10=\r[Info]\rnote=\r",
         {"250", true, 2, "V1=0 10", "note"}},
        {"lf line ends", "[Setup]\nPeriod=250\n[Valves]\nV1=0 10=\n\n[Info]\nnote=\n",
         {"250", true, 2, "V1=0 10", "note"}},
        {"hand-typed lines without the closing =", "[Valves]\r\nV1=0 10\r\n[Info]\r\npH=7\r\nplain words\r\n",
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
    folder.writeFile("quendra.ini", "[Setup]\r\nUsing pump=4294967296\r\nUsing valves=0x-1\r\nElectrodes=8589934595\r\n"
                                    "Show pump=0x 1\r\n[Colors]\r\nCapacitance=99999999999\r\nBkg=-1\r\n");
    ProgramRun run;
    EXPECT_TRUE(SDIAppForm->UsingPump->isChecked());
    EXPECT_TRUE(SDIAppForm->UsingValves->isChecked());
    EXPECT_FALSE(SDIAppForm->ShowPump->isChecked());
    EXPECT_EQ(SDIAppForm->Electrodes->value(), 2);
    const quendra::GraphColors defaults;
    EXPECT_EQ(GColor->SignalLineColor, defaults.SignalLine);
    EXPECT_EQ(GColor->BkgColor, defaults.Bkg);
}

TEST(MainWindow, ADiskThatFillsDuringCloseChangesNothing) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const QByteArray before = "[Setup]\r\nPeriod=100\r\n[Valves]\r\nV1=0 10=\r\n";
    folder.writeFile("quendra.ini", before);
    {
        ProgramRun run;
        SDIAppForm->Edit6->setText("250");
        SDIAppForm->Memo2->setPlainText(QStringLiteral("V1=0 10\nV2=5 15"));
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
        EXPECT_EQ(SDIAppForm->Edit6->text(), "250");
        EXPECT_EQ(SDIAppForm->Memo1->toPlainText(), "beside the program");
        SDIAppForm->HelpAbout1Execute();
        const QString about = AboutBox->SettingsFiles->text();
        EXPECT_TRUE(about.contains(program.file("quendra.ini"))) << about.toStdString();
        EXPECT_TRUE(about.contains(QStringLiteral("not writable"))) << about.toStdString();
        SDIAppForm->Memo1->setPlainText(QStringLiteral("changed"));
        run.close();
    }
    EXPECT_TRUE(dialogs->errors.isEmpty());
    EXPECT_EQ(program.readFile("quendra.ini"), QByteArray("[Setup]\r\nPeriod=250\r\n[Info]\r\nbeside the program=\r\n"));
    {
        ProgramRun run;
        EXPECT_EQ(SDIAppForm->Edit6->text(), "250");
        EXPECT_EQ(SDIAppForm->Memo1->toPlainText(), "changed");
        AboutBox->refreshDetails();
        EXPECT_TRUE(AboutBox->SettingsFiles->text().contains(user + "/quendra.ini"));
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
        SDIAppForm->Edit6->setText("250");
        run.close();
    }
    ASSERT_GE(dialogs->errors.size(), 1);
    EXPECT_EQ(dialogs->errors.front(), QStringLiteral("Unable to write to %1").arg(folder.file("quendra.ini")));
    EXPECT_EQ(folder.readFile("quendra.ini"), before);
}
