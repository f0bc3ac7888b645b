#include "app/main_window.h"

#include "app/about_dialog.h"
#include "app/anchors.h"
#include "app/app_icon.h"
#include "app/help_location.h"
#include "app/help_window.h"
#include "app/program_windows.h"
#include "app/status_panel.h"
#include "base/ini_file.h"
#include "base/io_error.h"
#include "base/settings_location.h"
#include "datafile/data_text_window.h"
#include "dialogs/operator_dialogs.h"
#include "graph/graph_colors_dialog.h"
#include "graph/paint_box.h"
#include "instrument/device_setup_window.h"
#include "instrument/port_driver.h"
#include "instrument/pump_window.h"
#include "instrument/vicport.h"
#include "journal/measurement_journal.h"
#include "measurement/measurement_run.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {


const QString kSetup = QStringLiteral("Setup");
const QString kValves = QStringLiteral("Valves");
const QString kInfo = QStringLiteral("Info");

QFont arial(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

template <typename W>
W* place(W* widget, int x, int y, int w, int h) {
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w = 60) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(arial(12));
    return place(l, x, y, w, 16);
}

QLineEdit* edit(QWidget* parent, const QString& name, const QString& hint, int x, int y, int w) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFont(arial(12));
    e->setStatusTip(hint);
    return place(e, x, y, w, 21);
}

QComboBox* pickList(QWidget* parent, const QString& name, const QStringList& items, const QString& hint, int x,
                    int y, int w) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setFont(arial(12));
    c->addItems(items);
    c->setCurrentIndex(-1);  // nothing selected until the settings select an entry
    c->setStatusTip(hint);
    return place(c, x, y, w, 21);
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setFont(arial(12));
    return place(c, x, y, w, 17);
}

QGroupBox* group(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* g = new QGroupBox(parent);
    g->setObjectName(name);
    return place(g, x, y, w, h);
}

void selectUnit(QComboBox* list, const QString& name) {
    // Exact text, letter case included; no match leaves the list as it was.
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i) == name) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

QString unitName(const QComboBox* list) { return list->currentIndex() < 0 ? QString() : list->currentText(); }

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("SDIAppForm"));
    setWindowTitle(QStringLiteral("Quendra"));
    setWindowIcon(quendra::appIcon());
    QFont system = font();
    system.setPixelSize(13);
    setFont(system);

    buildToolBarAndActions();
    buildMenu();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(central);
    central->resize(784, 548 - 30 - 19);
    buildLeftPanel();
    buildRightPanel();

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFixedHeight(19);
    StatusBar->setMinimumWidth(420);
    StatusBar->setSizeGripEnabled(true);
    setStatusBar(StatusBar);

    measurementRun = new quendra::MeasurementRun(this);
    acquisitionTimer = new QTimer(this);
    acquisitionTimer->setObjectName(QStringLiteral("Timer1"));
    acquisitionTimer->setInterval(110);
    redrawTimer = new QTimer(this);
    redrawTimer->setObjectName(QStringLiteral("Timer2"));
    redrawTimer->setInterval(100);
    gapStatusTimer = new QTimer(this);
    gapStatusTimer->setObjectName(QStringLiteral("GapStatusTimer"));
    gapStatusTimer->setSingleShot(true);
    gapStatusTimer->setInterval(10000);
    Journal = std::make_unique<quendra::MeasurementJournal>();
    JournalTimer = new QTimer(this);
    JournalTimer->setObjectName(QStringLiteral("JournalTimer"));
    JournalTimer->setInterval(1000);
    connect(JournalTimer, &QTimer::timeout, this, &MainWindow::onJournalTick);
    journalWarningLabel = new QLabel(StatusBar);
    journalWarningLabel->setObjectName(QStringLiteral("journalWarningLabel"));
    journalWarningLabel->setStyleSheet(QStringLiteral("color: #c00000"));
    journalWarningLabel->hide();
    StatusBar->addPermanentWidget(journalWarningLabel);
    // Points reach the journal from the run's worker, so a busy window holds none of them back.
    measurementRun->setPointObserver([journal = Journal.get()](const quendra::StoredPoint& point) {
        journal->appendPoint(static_cast<std::uint32_t>(point.index), point.time, point.value);
    });

    layoutPanels();
    connectHandlers();

    resize(784, 548 + menuBar()->sizeHint().height());
    setMinimumHeight(508);

    startUp();
}

MainWindow::~MainWindow() {
    // The base class destructor moves the focus and tears down the edits after this object is
    // gone; nothing of that may reach the handlers of this window any more.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

void MainWindow::buildToolBarAndActions() {
    auto* st = style();
    auto action = [this](const QString& name, const QString& caption, const QString& hint, const QIcon& icon) {
        auto* a = new QAction(icon, caption, this);
        a->setObjectName(name);
        const int bar = hint.indexOf(u'|');
        a->setToolTip(hint.left(bar));
        a->setStatusTip(hint.mid(bar + 1));
        return a;
    };
    newAction =
        action(QStringLiteral("FileNew1"), QStringLiteral("&New"),
               QStringLiteral("New|Create a new file"), st->standardIcon(QStyle::SP_FileIcon));
    newAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    openAction =
        action(QStringLiteral("FileOpen1"), QStringLiteral("&Open"),
               QStringLiteral("Open|Open a file"), st->standardIcon(QStyle::SP_DialogOpenButton));
    openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    saveAction = action(QStringLiteral("FileSave1"), QStringLiteral("&Save"),
                        QStringLiteral("Save|Save current file"),
                        st->standardIcon(QStyle::SP_DialogSaveButton));
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAsAction = action(QStringLiteral("FileSaveAs1"), QStringLiteral("Save &As..."),
                         QStringLiteral("Save As|Save current file with different name"), QIcon());
    exitAction = action(QStringLiteral("FileExit1"), QStringLiteral("E&xit"),
                        QStringLiteral("Exit|Exit application"), QIcon());
    cutAction = action(QStringLiteral("EditCut1"), QStringLiteral("Cu&t"),
                      QStringLiteral("Cut|Cuts the selection and puts it on the Clipboard"),
                      QIcon::fromTheme(QStringLiteral("edit-cut"), st->standardIcon(QStyle::SP_DialogDiscardButton)));
    cutAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    copyAction = action(QStringLiteral("EditCopy1"), QStringLiteral("&Copy"),
                       QStringLiteral("Copy|Copies the selection and puts it on the Clipboard"),
                       QIcon::fromTheme(QStringLiteral("edit-copy"), st->standardIcon(QStyle::SP_FileDialogDetailedView)));
    copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    pasteAction = action(QStringLiteral("EditPaste1"), QStringLiteral("&Paste"),
                        QStringLiteral("Paste|Inserts Clipboard contents"),
                        QIcon::fromTheme(QStringLiteral("edit-paste"), st->standardIcon(QStyle::SP_FileDialogContentsView)));
    pasteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    aboutAction = action(QStringLiteral("HelpAbout1"), QStringLiteral("&About..."),
                        QStringLiteral("About|Displays program information, version number, and copyright"), QIcon());
    // The shortcuts of the edit actions must not take the keys from the text controls themselves.
    for (QAction* a : {cutAction, copyAction, pasteAction})
        a->setShortcutContext(Qt::WidgetShortcut);
    for (QAction* a : {newAction, openAction, saveAction, saveAsAction, exitAction})
        a->setProperty("category", "File");
    for (QAction* a : {cutAction, copyAction, pasteAction}) a->setProperty("category", "Edit");
    aboutAction->setProperty("category", "Help");

    printAction = action(QStringLiteral("Print1"), QStringLiteral("&Print"),
                    QStringLiteral("Printing of report from measurements|Printing of report from measurements"),
                    st->standardIcon(QStyle::SP_FileDialogListView));
    viewDataTextAction = action(QStringLiteral("Viewdatatext1"), QStringLiteral("&View data text"),
                                QString(), st->standardIcon(QStyle::SP_FileDialogInfoView));
    viewDataTextAction->setToolTip(QString());
    runAction = action(QStringLiteral("Run1"), QStringLiteral("&Run"), QString(), QIcon());
    pauseAction = action(QStringLiteral("Pause1"), QStringLiteral("&Pause"), QString(), QIcon());
    stopAction = action(QStringLiteral("Stop1"), QStringLiteral("&Stop"), QString(), QIcon());
    stopAction->setShortcut(QKeySequence(Qt::Key_Escape));
    pauseAction->setEnabled(false);
    stopAction->setEnabled(false);

    mainToolBar = new QToolBar(this);
    mainToolBar->setObjectName(QStringLiteral("ToolBar1"));
    mainToolBar->setMovable(false);
    mainToolBar->setFloatable(false);
    mainToolBar->setFixedHeight(30);
    mainToolBar->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, mainToolBar);
    auto toolButton = [this](const QString& name, QAction* a) {
        auto* b = new QToolButton(mainToolBar);
        b->setObjectName(name);
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        mainToolBar->addWidget(b);
        return b;
    };
    newButton = toolButton(QStringLiteral("ToolButton9"), newAction);
    openButton = toolButton(QStringLiteral("ToolButton1"), openAction);
    saveButton = toolButton(QStringLiteral("ToolButton2"), saveAction);
    mainToolBar->addSeparator();
    cutButton = toolButton(QStringLiteral("ToolButton4"), cutAction);
    copyButton = toolButton(QStringLiteral("ToolButton5"), copyAction);
    pasteButton = toolButton(QStringLiteral("ToolButton6"), pasteAction);
    mainToolBar->addSeparator();
    printButton = new QToolButton(mainToolBar);
    printButton->setObjectName(QStringLiteral("ToolButton8"));
    printButton->setIcon(printAction->icon());
    printButton->setAutoRaise(true);
    printButton->setToolTip(QStringLiteral("Printing of report from measurements"));
    printButton->setStatusTip(QStringLiteral("Printing of report from measurements"));
    mainToolBar->addWidget(printButton);
    dataTextButton = new QToolButton(mainToolBar);
    dataTextButton->setObjectName(QStringLiteral("ToolButton13"));
    dataTextButton->setIcon(viewDataTextAction->icon());
    dataTextButton->setAutoRaise(true);
    mainToolBar->addWidget(dataTextButton);
    mainToolBar->addSeparator();
    auto textButton = [this](const QString& name, const QString& caption, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(mainToolBar);
        b->setObjectName(name);
        b->setText(caption);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setToolTip(hint);
        b->setStatusTip(hint);
        mainToolBar->addWidget(b);
        return b;
    };
    runButton = textButton(QStringLiteral("BitBtn1"), QStringLiteral("&Run"),
                           QStringLiteral("Start of measurement"), QStyle::SP_MediaPlay);
    mainToolBar->addSeparator();
    pauseButton = textButton(QStringLiteral("BitBtn2"), QStringLiteral("&Pause"),
                             QStringLiteral("Pause of measurement"), QStyle::SP_MediaPause);
    pauseButton->setEnabled(false);
    mainToolBar->addSeparator();
    stopButton = textButton(QStringLiteral("BitBtn3"), QStringLiteral("&Stop"),
                            QStringLiteral("Stop of measurement"), QStyle::SP_MediaStop);
    stopButton->setEnabled(false);
}

void MainWindow::buildMenu() {
    mainMenuBar = menuBar();
    mainMenuBar->setObjectName(QStringLiteral("MainMenu1"));
    auto menu = [this](const QString& name, const QString& caption, const QString& hint) {
        QMenu* m = mainMenuBar->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setStatusTip(hint);
        return m;
    };
    auto item = [](QMenu* m, const QString& name, const QString& caption) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    fileMenu = menu(QStringLiteral("File1"), QStringLiteral("&File"),
                    QStringLiteral("File related commands"));
    fileMenu->addAction(newAction);
    fileMenu->addAction(openAction);
    fileMenu->addAction(saveAction);
    fileMenu->addAction(saveAsAction);
    fileMenu->addSeparator();
    printerSetupAction =
        item(fileMenu, QStringLiteral("Printersetup1"), QStringLiteral("Printer set&up"));
    fileMenu->addAction(printAction);
    fileMenu->addSeparator();
    fileMenu->addAction(exitAction);
    FileNewItem = newAction;
    FileOpenItem = openAction;
    FileSaveItem = saveAction;
    FileSaveAsItem = saveAsAction;
    FileExitItem = exitAction;

    editMenu =
        menu(QStringLiteral("Edit1"), QStringLiteral("&Edit"), QStringLiteral("Edit commands"));
    editMenu->addAction(cutAction);
    editMenu->addAction(copyAction);
    editMenu->addAction(pasteAction);
    editMenu->addSeparator();
    editMenu->addAction(viewDataTextAction);
    CutItem = cutAction;
    CopyItem = copyAction;
    PasteItem = pasteAction;

    workMenu = menu(QStringLiteral("Work1"), QStringLiteral("&Work"), QString());
    workMenu->addAction(runAction);
    workMenu->addAction(pauseAction);
    workMenu->addAction(stopAction);
    workMenu->addSeparator();
    setZeroLineAction =
        item(workMenu, QStringLiteral("Setzeroline1"), QStringLiteral("Set &zero line"));
    setZeroLineAction->setShortcut(QKeySequence(Qt::Key_F12));

    optionsMenu = menu(QStringLiteral("Options1"), QStringLiteral("&Options"), QString());
    stopAtMaxTimeAction =
        item(optionsMenu, QStringLiteral("Stopifmaxtime1"), QStringLiteral("&Stop if max time"));
    changeRangeAction = item(optionsMenu, QStringLiteral("Changerange1"),
                             QStringLiteral("&Change range during working"));
    detectorOffAction = item(optionsMenu, QStringLiteral("Detectoroff"),
                             QStringLiteral("&Detector off during Pause"));
    stopOnGapAction = item(optionsMenu, QStringLiteral("Stopongap"), QStringLiteral("Stop at a &gap"));
    stopOnGapAction->setToolTip(QStringLiteral("End the measurement when the computer holds the acquisition up for "
                                               "a whole period, instead of leaving missing points"));
    for (QAction* a : {stopAtMaxTimeAction, changeRangeAction, detectorOffAction, stopOnGapAction})
        a->setCheckable(true);

    setupMenu = menu(QStringLiteral("Setup1"), QStringLiteral("&Setup"), QString());
    graphSetupAction =
        item(setupMenu, QStringLiteral("Graphsetup1"), QStringLiteral("&Graph setup"));
    deviceSetupAction =
        item(setupMenu, QStringLiteral("Devicetest1"), QStringLiteral("&Device setup"));
    // The tip of the item says why it is unavailable during a measurement.
    setupMenu->setToolTipsVisible(true);

    helpMenu =
        menu(QStringLiteral("Help1"), QStringLiteral("&Help"), QStringLiteral("Help topics"));
    helpIndexAction = item(helpMenu, QStringLiteral("Helpindex1"), QStringLiteral("&Help index"));
    helpIndexAction->setShortcut(QKeySequence(Qt::Key_F1));
    helpMenu->addAction(aboutAction);
    HelpAboutItem = aboutAction;
}

void MainWindow::buildLeftPanel() {
    QWidget* client = centralWidget();
    parameterPanel = new QFrame(client);
    parameterPanel->setObjectName(QStringLiteral("Panel1"));
    place(parameterPanel, 0, 0, 201, client->height());

    // Group 1: period, damping, cycle time, zero.
    PeriodGroup = group(parameterPanel, QStringLiteral("PeriodGroup"), 2, 0, 197, 106);
    periodLabel = label(PeriodGroup, QStringLiteral("Label3"), QStringLiteral("Period"), 8, 12, 80);
    periodEdit = edit(PeriodGroup, QStringLiteral("Edit6"),
                      QStringLiteral("Value of measurement period"), 88, 10, 52);
    periodUnitCombo = pickList(PeriodGroup, QStringLiteral("ComboBox3"),
                               {QStringLiteral("ms"), QStringLiteral("s")},
                               QStringLiteral("Units of measurement period"), 144, 10, 47);
    dampingLabel =
        label(PeriodGroup, QStringLiteral("Label4"), QStringLiteral("Damping"), 8, 35, 80);
    dampingEdit = edit(PeriodGroup, QStringLiteral("Edit7"),
                       QStringLiteral("Value of noise damping"), 88, 33, 52);
    dampingUnitCombo = pickList(PeriodGroup, QStringLiteral("ComboBox4"),
                         {QStringLiteral("%"), QStringLiteral("ms"), QStringLiteral("s")},
                         QStringLiteral("Units of noise damping"), 144, 33, 47);
    cycleTimeLabel =
        label(PeriodGroup, QStringLiteral("Label18"), QStringLiteral("Cycle  time"), 8, 58, 80);
    cycleTimeEdit = edit(PeriodGroup, QStringLiteral("Edit10"), QString(), 88, 56, 52);
    cycleTimeUnitLabel =
        label(PeriodGroup, QStringLiteral("Label19"), QStringLiteral("s"), 146, 58, 40);
    zeroLabel =
        label(PeriodGroup, QStringLiteral("Label10"), QStringLiteral("Potential  zero"), 8, 81, 80);
    zeroEdit = edit(PeriodGroup, QStringLiteral("Edit8"), QStringLiteral("Moving of zero line"), 88,
                    79, 52);
    zeroUnitLabel = label(PeriodGroup, QStringLiteral("Label11"), QString(), 146, 81, 40);

    // Group 2: the two axes.
    AxisGroup = group(parameterPanel, QStringLiteral("AxisGroup"), 2, 106, 197, 96);
    signalAxisLabel =
        label(AxisGroup, QStringLiteral("Label1"), QStringLiteral("Potential axis"), 8, 8, 120);
    signalMinEdit = edit(AxisGroup, QStringLiteral("Edit2"),
                         QStringLiteral("Minimum value on signal axis"), 8, 24, 60);
    signalMaxEdit = edit(AxisGroup, QStringLiteral("Edit3"),
                         QStringLiteral("Maximum value on signal axis"), 72, 24, 60);
    signalUnitCombo = pickList(AxisGroup, QStringLiteral("ComboBox1"),
                         {QStringLiteral("uV"), QStringLiteral("mV"), QStringLiteral("V"), QStringLiteral("kV")},
                         QStringLiteral("Units of signal axis"), 136, 24, 55);
    timeAxisLabel =
        label(AxisGroup, QStringLiteral("Label2"), QStringLiteral("Time axis"), 8, 50, 120);
    timeMinEdit = edit(AxisGroup, QStringLiteral("Edit4"), QString(), 8, 66, 60);
    timeMaxEdit = edit(AxisGroup, QStringLiteral("Edit5"), QString(), 72, 66, 60);
    timeUnitCombo = pickList(AxisGroup, QStringLiteral("ComboBox2"),
                         {QStringLiteral("s"), QStringLiteral("min"), QStringLiteral("h")}, QString(), 136, 66, 55);

    // Group 3: electrode current.
    CurrentGroup = group(parameterPanel, QStringLiteral("CurrentGroup"), 2, 202, 197, 76);
    currentLabel = label(CurrentGroup, QStringLiteral("Label13"),
                         QStringLiteral("Electrode current"), 8, 8, 110);
    ShowCurrent = checkBox(CurrentGroup, QStringLiteral("ShowCurrent"), QStringLiteral("Show"), 130, 7, 60);
    CurrentEdit = edit(CurrentGroup, QStringLiteral("CurrentEdit"), QString(), 8, 26, 124);
    currentUnitCombo = pickList(CurrentGroup, QStringLiteral("ComboBox5"),
                         {QStringLiteral("pA"), QStringLiteral("nA"), QStringLiteral("uA"), QStringLiteral("mA"),
                          QStringLiteral("A")},
                         QString(), 136, 26, 55);
    electrodesLabel =
        label(CurrentGroup, QStringLiteral("Label14"), QStringLiteral("Electrodes"), 8, 53, 80);
    Electrodes = new QSpinBox(CurrentGroup);
    Electrodes->setObjectName(QStringLiteral("Electrodes"));
    Electrodes->setFont(arial(12));
    Electrodes->setRange(2, 4);
    Electrodes->setValue(2);
    place(Electrodes, 88, 50, 44, 21);

    // Group 4: pump.
    PumpGroup = group(parameterPanel, QStringLiteral("PumpGroup"), 2, 278, 197, 88);
    pumpButton = new QPushButton(QStringLiteral("Pump"), PumpGroup);
    pumpButton->setObjectName(QStringLiteral("Button2"));
    pumpButton->setFont(arial(12));
    pumpButton->setStatusTip(QStringLiteral("Pump direct control window"));
    place(pumpButton, 8, 8, 56, 21);
    UsingPump = checkBox(PumpGroup, QStringLiteral("UsingPump"), QStringLiteral("Using"), 72, 10, 58);
    ShowPump = checkBox(PumpGroup, QStringLiteral("ShowPump"), QStringLiteral("Show"), 134, 10, 58);
    RunPumpIfStop = checkBox(PumpGroup, QStringLiteral("RunPumpIfStop"), QStringLiteral("Run if stop"), 8, 34, 90);
    RunPumpIfPause = checkBox(PumpGroup, QStringLiteral("RunPumpIfPause"), QStringLiteral("Run if pause"), 100, 34, 92);
    PumpEdit = edit(PumpGroup, QStringLiteral("PumpEdit"), QString(), 8, 58, 183);

    // Group 5: valves; the program grows with the window's height.
    ValveGroup = group(parameterPanel, QStringLiteral("ValveGroup"), 2, 366, 197,
                       parameterPanel->height() - 368);
    valvesLabel = label(ValveGroup, QStringLiteral("Label12"), QStringLiteral("Valves"), 8, 8, 50);
    UsingValves = checkBox(ValveGroup, QStringLiteral("UsingValves"), QStringLiteral("Using"), 72, 7, 58);
    ShowValves = checkBox(ValveGroup, QStringLiteral("ShowValves"), QStringLiteral("Show"), 134, 7, 58);
    valveProgramEdit = new QPlainTextEdit(ValveGroup);
    valveProgramEdit->setObjectName(QStringLiteral("Memo2"));
    valveProgramEdit->setFont(arial(11));
    valveProgramEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    valveProgramEdit->setStatusTip(QStringLiteral("Text of the program for valves and pumps"));
    place(valveProgramEdit, 8, 28, 181, ValveGroup->height() - 34);
}

void MainWindow::buildRightPanel() {
    QWidget* client = centralWidget();
    graphPanel = new QFrame(client);
    graphPanel->setObjectName(QStringLiteral("Panel2"));
    place(graphPanel, 206, 8, 572, 484);

    auto status = [this](const QString& name, int x, int w, const QString& hint) {
        auto* p = new StatusPanel(graphPanel);
        p->setObjectName(name);
        p->setFont(arial(12));
        p->setStatusTip(hint);
        return place(p, x, 8, w, 22);
    };
    statusStatePanel =
        status(QStringLiteral("Panel5"), 8, 113, QStringLiteral("Current status of the program"));
    statusTimePanel =
        status(QStringLiteral("Panel6"), 121, 89, QStringLiteral("Current value of time axis"));
    statusZeroLinePanel =
        status(QStringLiteral("Panel7"), 210, 81, QStringLiteral("Current value of signal axis"));
    statusSignalPanel =
        status(QStringLiteral("Panel8"), 291, 81, QStringLiteral("Number of current point"));
    statusPointPanel =
        status(QStringLiteral("Panel9"), 372, 65, QStringLiteral("Additional information"));
    runTimePanel = status(QStringLiteral("Panel3"), 437, 127, QString());

    graphFrameBox = place(new PaintBox(graphPanel), 8, 36, 556, 372);
    graphFrameBox->setObjectName(QStringLiteral("PaintBox1"));
    valveGraphBox = place(new PaintBox(graphPanel), 64, 48, 485, 169);
    valveGraphBox->setObjectName(QStringLiteral("PaintBox3"));
    valveGraphBox->setStatusTip(
        QStringLiteral("Graphic presentation of valve states during measurement"));
    signalGraphBox = place(new PaintBox(graphPanel), 64, 224, 485, 164);
    signalGraphBox->setObjectName(QStringLiteral("PaintBox2"));
    signalGraphBox->setStatusTip(QStringLiteral("Graphic presentation of the signal"));

    for (int v = 0; v < 12; ++v) {
        auto* box = new ValveCheckBox(QStringLiteral("V%1").arg(v + 1), graphPanel);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(v + 3));
        box->setFont(arial(11));
        box->setStatusTip(QStringLiteral("Valve %1 on/off").arg(v + 1));
        place(box, 14, 48 + 14 * v, 46, 14);
        box->hide();
        ValveBoxes[static_cast<std::size_t>(v)] = box;
    }
    valve1Box = ValveBoxes[0];
    valve2Box = ValveBoxes[1];
    valve3Box = ValveBoxes[2];
    valve4Box = ValveBoxes[3];
    valve5Box = ValveBoxes[4];
    valve6Box = ValveBoxes[5];
    valve7Box = ValveBoxes[6];
    valve8Box = ValveBoxes[7];
    valve9Box = ValveBoxes[8];
    valve10Box = ValveBoxes[9];
    valve11Box = ValveBoxes[10];
    valve12Box = ValveBoxes[11];

    auto axisLabel = [this](const QString& name, Qt::Alignment align, int x, int y, int w) {
        auto* l = new QLabel(graphPanel);
        l->setObjectName(name);
        l->setFont(arial(12));
        l->setAlignment(align | Qt::AlignVCenter);
        return place(l, x, y, w, 16);
    };
    signalMaxLabel = axisLabel(QStringLiteral("Label5"), Qt::AlignRight, 8, 220, 52);
    signalMinLabel = axisLabel(QStringLiteral("Label6"), Qt::AlignRight, 8, 378, 52);
    timeMinLabel = axisLabel(QStringLiteral("Label7"), Qt::AlignLeft, 64, 390, 120);
    timeMaxLabel = axisLabel(QStringLiteral("Label8"), Qt::AlignRight, 429, 390, 120);
    zeroMarkLabel = axisLabel(QStringLiteral("Label9"), Qt::AlignRight, 8, 300, 52);
    zeroMarkLabel->setText(QStringLiteral("0"));

    infoTextEdit = new QPlainTextEdit(graphPanel);
    infoTextEdit->setObjectName(QStringLiteral("Memo1"));
    infoTextEdit->setFont(arial(11));
    infoTextEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    infoTextEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    infoTextEdit->setStatusTip(QStringLiteral("Description of the experiment"));
    place(infoTextEdit, 8, 419, 557, 57);
}

void MainWindow::layoutPanels() {
    QWidget* client = centralWidget();
    auto* clientAnchors = new Anchors(client);
    clientAnchors->add(parameterPanel, Anchors::Left | Anchors::Top | Anchors::Bottom);
    clientAnchors->add(graphPanel, Anchors::All);
    auto* leftAnchors = new Anchors(parameterPanel);
    leftAnchors->add(ValveGroup, Anchors::Left | Anchors::Top | Anchors::Bottom);
    auto* valveAnchors = new Anchors(ValveGroup);
    valveAnchors->add(valveProgramEdit, Anchors::All);
    auto* rightAnchors = new Anchors(graphPanel);
    rightAnchors->add(runTimePanel, Anchors::Left | Anchors::Top | Anchors::Right);
    rightAnchors->add(graphFrameBox, Anchors::All);
    // The graph layout places the two graphs vertically (it knows how many valves are shown).
    rightAnchors->add(valveGraphBox, Anchors::Left | Anchors::Right);
    rightAnchors->add(signalGraphBox, Anchors::Left | Anchors::Right);
    rightAnchors->add(signalMinLabel, Anchors::Left | Anchors::Bottom);
    rightAnchors->add(timeMinLabel, Anchors::Left | Anchors::Bottom);
    rightAnchors->add(timeMaxLabel, Anchors::Right | Anchors::Bottom);
    rightAnchors->add(infoTextEdit, Anchors::Left | Anchors::Right | Anchors::Bottom);
}

void MainWindow::connectHandlers() {
    // Toolbar and menu.
    connect(newAction, &QAction::triggered, this, &MainWindow::onNew);
    connect(openAction, &QAction::triggered, this, &MainWindow::onOpen);
    connect(saveAction, &QAction::triggered, this, &MainWindow::onSave);
    connect(saveAsAction, &QAction::triggered, this, &MainWindow::onSave);
    connect(exitAction, &QAction::triggered, this, &MainWindow::onExit);
    connect(printerSetupAction, &QAction::triggered, this, &MainWindow::onPrinterSetup);
    connect(printAction, &QAction::triggered, this, &MainWindow::onPrint);
    connect(printButton, &QToolButton::clicked, this, &MainWindow::onPrint);
    connect(viewDataTextAction, &QAction::triggered, this, &MainWindow::onViewDataText);
    connect(dataTextButton, &QToolButton::clicked, this, &MainWindow::onViewDataText);
    connect(runButton, &QToolButton::clicked, this, &MainWindow::onRunClicked);
    connect(pauseButton, &QToolButton::clicked, this, &MainWindow::onPauseClicked);
    connect(stopButton, &QToolButton::clicked, this, &MainWindow::onStopClicked);
    connect(runAction, &QAction::triggered, this, &MainWindow::onRunItem);
    connect(pauseAction, &QAction::triggered, this, &MainWindow::onPauseItem);
    connect(stopAction, &QAction::triggered, this, &MainWindow::onStopItem);
    connect(setZeroLineAction, &QAction::triggered, this, &MainWindow::onSetZeroLine);
    connect(stopAtMaxTimeAction, &QAction::triggered, this, &MainWindow::onStopAtMaxTimeToggled);
    connect(changeRangeAction, &QAction::triggered, this, &MainWindow::onChangeRangeToggled);
    connect(detectorOffAction, &QAction::triggered, this, &MainWindow::onDetectorOffToggled);
    connect(graphSetupAction, &QAction::triggered, this, &MainWindow::onGraphSetup);
    connect(deviceSetupAction, &QAction::triggered, this, &MainWindow::onDeviceSetup);
    connect(helpIndexAction, &QAction::triggered, this, &MainWindow::onHelpIndex);
    connect(aboutAction, &QAction::triggered, this, &MainWindow::onAbout);

    // Standard edit actions on the focused text control.
    connect(cutAction, &QAction::triggered, this, [] {
        QWidget* w = QApplication::focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->cut();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->cut();
    });
    connect(copyAction, &QAction::triggered, this, [] {
        QWidget* w = QApplication::focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->copy();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->copy();
    });
    connect(pasteAction, &QAction::triggered, this, [] {
        QWidget* w = QApplication::focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->paste();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->paste();
    });
    connect(qApp, &QApplication::focusChanged, this, [this] { updateEditActions(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateEditActions(); });
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        connect(e, &QLineEdit::selectionChanged, this, [this] { updateEditActions(); });
    }
    for (QPlainTextEdit* m : {infoTextEdit, valveProgramEdit}) {
        connect(m, &QPlainTextEdit::copyAvailable, this, [this] { updateEditActions(); });
    }
    updateEditActions();

    // Parameter panel.
    connect(periodEdit, &QLineEdit::textChanged, this, &MainWindow::SetPeriod);
    connect(periodUnitCombo, &QComboBox::activated, this, &MainWindow::SetPeriod);
    for (QLineEdit* e :
         {dampingEdit, zeroEdit, signalMinEdit, signalMaxEdit, timeMinEdit, timeMaxEdit})
        connect(e, &QLineEdit::textChanged, this, &MainWindow::Redraw);
    for (QComboBox* c : {dampingUnitCombo, signalUnitCombo, timeUnitCombo})
        connect(c, &QComboBox::activated, this, &MainWindow::Redraw);
    connect(cycleTimeEdit, &QLineEdit::textChanged, this, &MainWindow::onCycleTimeChanged);
    connect(CurrentEdit, &QLineEdit::textChanged, this, &MainWindow::onCurrentProgramChanged);
    connect(PumpEdit, &QLineEdit::textChanged, this, &MainWindow::onPumpProgramChanged);
    for (QCheckBox* c : {ShowCurrent, ShowPump, ShowValves})
        connect(c, &QCheckBox::toggled, this, &MainWindow::Redraw);
    connect(valveProgramEdit, &QPlainTextEdit::textChanged, this, &MainWindow::Redraw);
    connect(pumpButton, &QPushButton::clicked, this, &MainWindow::onPumpClicked);
    for (QLineEdit* e : {signalMinEdit, signalMaxEdit, timeMinEdit, timeMaxEdit, periodEdit,
                         dampingEdit, cycleTimeEdit})
        e->installEventFilter(this);

    // Graph panel.
    connect(statusZeroLinePanel, &StatusPanel::doubleClicked, this,
            &MainWindow::onZeroLinePanelDoubleClicked);
    graphFrameBox->onPaint = [this] { onGraphFramePaint(); };
    connect(graphFrameBox, &PaintBox::mouseReleased, this, &MainWindow::onSignalGraphMouseUp);
    connect(signalGraphBox, &PaintBox::mousePressed, this, &MainWindow::onSignalGraphMouseDown);
    connect(signalGraphBox, &PaintBox::mouseMoved, this, &MainWindow::onSignalGraphMouseMove);
    connect(signalGraphBox, &PaintBox::mouseReleased, this, &MainWindow::onSignalGraphMouseUp);
    connect(signalGraphBox, &PaintBox::doubleClicked, this,
            &MainWindow::onSignalGraphDoubleClicked);
    void (MainWindow::*valveHandlers[12])() = {
        &MainWindow::onValve1Clicked,  &MainWindow::onValve2Clicked,
        &MainWindow::onValve3Clicked,  &MainWindow::onValve4Clicked,
        &MainWindow::onValve5Clicked,  &MainWindow::onValve6Clicked,
        &MainWindow::onValve7Clicked,  &MainWindow::onValve8Clicked,
        &MainWindow::onValve9Clicked,  &MainWindow::onValve10Clicked,
        &MainWindow::onValve11Clicked, &MainWindow::onValve12Clicked};
    for (int v = 0; v < 12; ++v)
        connect(ValveBoxes[static_cast<std::size_t>(v)], &ValveCheckBox::mouseChanged, this, valveHandlers[v]);

    connect(acquisitionTimer, &QTimer::timeout, this, &MainWindow::onAcquisitionTick);
    connectMeasurementRun();
    connect(redrawTimer, &QTimer::timeout, this, &MainWindow::onRedrawTick);
}

void MainWindow::updateEditActions() {
    QWidget* w = QApplication::focusWidget();
    bool selection = false;
    bool editable = false;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        selection = e->hasSelectedText();
        editable = !e->isReadOnly();
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        selection = m->textCursor().hasSelection();
        editable = !m->isReadOnly();
    }
    const bool clipboardText = !QApplication::clipboard()->text().isEmpty();
    cutAction->setEnabled(selection && editable);
    copyAction->setEnabled(selection);
    pasteAction->setEnabled(editable && clipboardText);
}

// ---- Start and close -------------------------------------------------------------------------

void MainWindow::readSetup(quendra::IniFile& ini) {
    StartMaximized = ini.readBool(kSetup, QStringLiteral("Window maximized"), false);
    showSetup(quendra::readMeasurementSetup(ini));
}

void MainWindow::showSetup(const quendra::MeasurementSetup& s) {
    periodEdit->setText(s.period);
    selectUnit(periodUnitCombo, s.periodUnits);
    dampingEdit->setText(s.damping);
    selectUnit(dampingUnitCombo, s.dampingUnits);
    cycleTimeEdit->setText(s.cycleTime);
    zeroEdit->setText(s.zero);
    signalMinEdit->setText(s.yMin);
    signalMaxEdit->setText(s.yMax);
    selectUnit(signalUnitCombo, s.yUnits);
    timeMinEdit->setText(s.xMin);
    timeMaxEdit->setText(s.xMax);
    selectUnit(timeUnitCombo, s.xUnits);
    ShowCurrent->setChecked(s.showCurrent);
    CurrentEdit->setText(s.current);
    selectUnit(currentUnitCombo, s.currentUnits);
    UsingPump->setChecked(s.usingPump);
    ShowPump->setChecked(s.showPump);
    RunPumpIfStop->setChecked(s.runPumpIfStop);
    RunPumpIfPause->setChecked(s.runPumpIfPause);
    PumpEdit->setText(s.pump);
    UsingValves->setChecked(s.usingValves);
    ShowValves->setChecked(s.showValves);
    stopAtMaxTimeAction->setChecked(s.maxTimeStop);
    stopOnGapAction->setChecked(s.stopOnGap);
    changeRangeAction->setChecked(s.changeRange);
    detectorOffAction->setChecked(s.detectorOff);
    Electrodes->setValue(s.electrodes);
    valveProgramEdit->setPlainText(s.valveLines.join(u'\n'));
    infoTextEdit->setPlainText(s.infoLines.join(u'\n'));
}

quendra::MeasurementSetup MainWindow::setupOfControls() const {
    quendra::MeasurementSetup s;
    s.period = periodEdit->text();
    s.periodUnits = unitName(periodUnitCombo);
    s.damping = dampingEdit->text();
    s.dampingUnits = unitName(dampingUnitCombo);
    s.cycleTime = cycleTimeEdit->text();
    s.zero = zeroEdit->text();
    s.yMin = signalMinEdit->text();
    s.yMax = signalMaxEdit->text();
    s.yUnits = unitName(signalUnitCombo);
    s.xMin = timeMinEdit->text();
    s.xMax = timeMaxEdit->text();
    s.xUnits = unitName(timeUnitCombo);
    s.showCurrent = ShowCurrent->isChecked();
    s.current = CurrentEdit->text();
    s.currentUnits = unitName(currentUnitCombo);
    s.usingPump = UsingPump->isChecked();
    s.showPump = ShowPump->isChecked();
    s.runPumpIfStop = RunPumpIfStop->isChecked();
    s.runPumpIfPause = RunPumpIfPause->isChecked();
    s.pump = PumpEdit->text();
    s.usingValves = UsingValves->isChecked();
    s.showValves = ShowValves->isChecked();
    s.maxTimeStop = stopAtMaxTimeAction->isChecked();
    s.stopOnGap = stopOnGapAction->isChecked();
    s.changeRange = changeRangeAction->isChecked();
    s.detectorOff = detectorOffAction->isChecked();
    s.electrodes = Electrodes->value();
    s.valveLines = textLines(valveProgramEdit);
    s.infoLines = textLines(infoTextEdit);
    return s;
}

void MainWindow::writeSetup(quendra::IniFile& ini) {
    ini.writeBool(kSetup, QStringLiteral("Window maximized"), isMaximized());
    ini.writeString(kSetup, QStringLiteral("Period"), periodEdit->text());
    ini.writeString(kSetup, QStringLiteral("Period units"), unitName(periodUnitCombo));
    ini.writeString(kSetup, QStringLiteral("Damping"), dampingEdit->text());
    ini.writeString(kSetup, QStringLiteral("Damping units"), unitName(dampingUnitCombo));
    ini.writeString(kSetup, QStringLiteral("Cycle time"), cycleTimeEdit->text());
    ini.writeString(kSetup, QStringLiteral("Zero"), zeroEdit->text());
    ini.writeString(kSetup, QStringLiteral("Y min"), signalMinEdit->text());
    ini.writeString(kSetup, QStringLiteral("Y max"), signalMaxEdit->text());
    ini.writeString(kSetup, QStringLiteral("Y units"), unitName(signalUnitCombo));
    ini.writeString(kSetup, QStringLiteral("X min"), timeMinEdit->text());
    ini.writeString(kSetup, QStringLiteral("X max"), timeMaxEdit->text());
    ini.writeString(kSetup, QStringLiteral("X units"), unitName(timeUnitCombo));
    ini.writeString(kSetup, QStringLiteral("Current"), CurrentEdit->text());
    ini.writeString(kSetup, QStringLiteral("Current units"), unitName(currentUnitCombo));
    ini.writeBool(kSetup, QStringLiteral("Show current"), ShowCurrent->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Using pump"), UsingPump->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Show pump"), ShowPump->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Run pump if stop"), RunPumpIfStop->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Run pump if pause"), RunPumpIfPause->isChecked());
    ini.writeString(kSetup, QStringLiteral("Pump"), PumpEdit->text());
    ini.writeBool(kSetup, QStringLiteral("Using valves"), UsingValves->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Show valves"), ShowValves->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Max time stop"), stopAtMaxTimeAction->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Stop on gap"), stopOnGapAction->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Change range"), changeRangeAction->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Detector off"), detectorOffAction->isChecked());
    ini.writeInteger(kSetup, QStringLiteral("Electrodes"), Electrodes->value());
}

void MainWindow::startUp() {
    IniFileName = quendra::settingsFilePath(QStringLiteral("quendra.ini"));
    quendra::IniFile ini(IniFileName);
    IniFile = &ini;
    // [Setup], then the valve program and the info text, each line as it was written.
    readSetup(ini);
    ini.close();
    IniFile = nullptr;

    Port = std::make_unique<TVicPort>();
    Port->OpenDriver();
}

void MainWindow::onFirstShown() {
    if (Activated) return;
    Activated = true;
    if (StartMaximized) showMaximized();
    SetPeriod();
    DrawGraph();
    View.Zooming = false;
    View.Zoomed = false;
    DataSaved = true;
    View.CursorShown = false;
    DataFileName.clear();
}

void MainWindow::shutDown() {
    onStopClicked();
    if (!HasUnsavedPoints()) JournalDiscard();
    // The application closes its remaining windows as it quits; the Pump window's speeds are
    // stored only when the operator closes that window.
    if (pumpWindow) pumpWindow->endWithProgram();
    if (View.Zoomed) {
        timeMinEdit->setText(View.SavedXMinText);
        timeMaxEdit->setText(View.SavedXMaxText);
        signalMinEdit->setText(View.SavedYMinText);
        signalMaxEdit->setText(View.SavedYMaxText);
    }
    quendra::IniFile ini(IniFileName);
    IniFile = &ini;
    try {
        writeSetup(ini);
        ini.writeTextLines(kValves, textLines(valveProgramEdit));
        ini.writeTextLines(kInfo, textLines(infoTextEdit));
        // All of it reaches the file at once, or none of it does.
        ini.close();
    } catch (const quendra::SettingsWriteError& error) {
        // The program still ends: the operator is told which file could not be written.
        quendra::dialogs().showError(this, error.text());
    }
    IniFile = nullptr;

    if (Port) {
        Port->CloseDriver();
        Port.reset();
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    onFirstShown();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        // The close box, File > Exit and the system's request to close all ask about unsaved points.
        if (!AskDataNotSaved()) {
            event->ignore();
            return;
        }
        closing_ = true;
        shutDown();
    }
    event->accept();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    onKeyDown(event);
    QMainWindow::keyPressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched))
        onKeyDown(static_cast<QKeyEvent*>(event));
    return QMainWindow::eventFilter(watched, event);
}

QStringList MainWindow::textLines(const QPlainTextEdit* memo) {
    QString text = memo->toPlainText();
    if (text.isEmpty()) return {};
    if (text.endsWith(u'\n')) text.chop(1);
    return text.split(u'\n');
}

void MainWindow::SetCaption(const QString& fileName) {
    if (fileName.isEmpty()) {
        setWindowTitle(QStringLiteral("Quendra"));
    } else {
        setWindowTitle(QStringLiteral("Quendra [") + QFileInfo(fileName).fileName() + u']');
    }
}

// ---- Small handlers ----------------------------------------------------------------------------

void MainWindow::onAbout() { quendra::dialogs().execModal(*aboutDialog); }

void MainWindow::onHelpIndex() {
    auto* viewer = findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!viewer) viewer = new HelpWindow(this);
    viewer->openHelpFile(quendra::helpFilePath(quendra::programDirectory()));
    viewer->show();
    viewer->raise();
}

void MainWindow::onDeviceSetup() {
    // Its test stops, resets and restarts the timer, and its controls switch the galvanostat and
    // choose the modules the run drives: none of that may reach a measurement in progress.
    if (runState() != quendra::kStopped) return;
    quendra::retryPortDriver();
    deviceSetupWindow->DeviceTest();
    quendra::dialogs().execModal(*deviceSetupWindow);
}

void MainWindow::ShowDeviceSetupAvailable(std::int32_t runState) {
    const bool available = runState == quendra::kStopped;
    deviceSetupAction->setEnabled(available);
    const QString tip = available ? QString() : QStringLiteral("Not while a measurement runs or is paused: stop it first");
    deviceSetupAction->setToolTip(tip);
    deviceSetupAction->setStatusTip(tip);
}

void MainWindow::onGraphSetup() {
    quendra::dialogs().execModal(*graphColorsDialog);
    Redraw();
}

void MainWindow::onViewDataText() { quendra::dialogs().execModal(*dataTextWindow); }

void MainWindow::onPumpClicked() {
    pumpWindow->show();
    pumpWindow->raise();
}

void MainWindow::onValveClicked(int index) {
    deviceSetupWindow->ValveSet(static_cast<std::uint8_t>(index),
                                ValveBoxes[static_cast<std::size_t>(index)]->isChecked());
}

void MainWindow::onValve1Clicked() { onValveClicked(0); }
void MainWindow::onValve2Clicked() { onValveClicked(1); }
void MainWindow::onValve3Clicked() { onValveClicked(2); }
void MainWindow::onValve4Clicked() { onValveClicked(3); }
void MainWindow::onValve5Clicked() { onValveClicked(4); }
void MainWindow::onValve6Clicked() { onValveClicked(5); }
void MainWindow::onValve7Clicked() { onValveClicked(6); }
void MainWindow::onValve8Clicked() { onValveClicked(7); }
void MainWindow::onValve9Clicked() { onValveClicked(8); }
void MainWindow::onValve10Clicked() { onValveClicked(9); }
void MainWindow::onValve11Clicked() { onValveClicked(10); }
void MainWindow::onValve12Clicked() { onValveClicked(11); }
