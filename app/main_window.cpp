#include "app/main_window.h"

#include "app/about_dialog.h"
#include "app/app_icon.h"
#include "app/help_location.h"
#include "app/help_window.h"
#include "app/main_actions.h"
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
#include "instrument/instrument_session.h"
#include "instrument/pump_window.h"
#include "journal/measurement_journal.h"
#include "measurement/measurement_run.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace quendra {

namespace {

const QString kSetup = QStringLiteral("Setup");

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

MainWindow::MainWindow(quendra::InstrumentSession& instrument, QWidget* parent)
    : QMainWindow(parent), instrument_(instrument) {
    setObjectName(QStringLiteral("SDIAppForm"));
    setWindowTitle(QStringLiteral("Quendra"));
    setWindowIcon(quendra::appIcon());
    QFont system = font();
    system.setPixelSize(13);
    setFont(system);

    actions_ = new quendra::MainActions(*this);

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
    journalTimer = new QTimer(this);
    journalTimer->setObjectName(QStringLiteral("JournalTimer"));
    journalTimer->setInterval(1000);
    connect(journalTimer, &QTimer::timeout, this, &MainWindow::onJournalTick);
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

    setupModel_ = new quendra::MeasurementSetupModel(this);
    startUp();
    followSetupControls();
}

MainWindow::~MainWindow() {
    // The base class destructor moves the focus and tears down the edits after this object is
    // gone; nothing of that may reach the handlers of this window any more (the commands follow
    // the focus and the clipboard: they go first).
    delete actions_;
    actions_ = nullptr;
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

void MainWindow::connectHandlers() {
    // Toolbar and menu.
    connect(actions_->newAction, &QAction::triggered, this, &MainWindow::onNew);
    connect(actions_->openAction, &QAction::triggered, this, &MainWindow::onOpen);
    connect(actions_->saveAction, &QAction::triggered, this, &MainWindow::onSave);
    connect(actions_->saveAsAction, &QAction::triggered, this, &MainWindow::onSave);
    connect(actions_->exitAction, &QAction::triggered, this, &MainWindow::onExit);
    connect(actions_->printerSetupAction, &QAction::triggered, this, &MainWindow::onPrinterSetup);
    connect(actions_->printAction, &QAction::triggered, this, &MainWindow::onPrint);
    connect(actions_->printButton, &QToolButton::clicked, this, &MainWindow::onPrint);
    connect(actions_->viewDataTextAction, &QAction::triggered, this, &MainWindow::onViewDataText);
    connect(actions_->dataTextButton, &QToolButton::clicked, this, &MainWindow::onViewDataText);
    connect(actions_->runButton, &QToolButton::clicked, this, &MainWindow::onRunClicked);
    connect(actions_->pauseButton, &QToolButton::clicked, this, &MainWindow::onPauseClicked);
    connect(actions_->stopButton, &QToolButton::clicked, this, &MainWindow::onStopClicked);
    connect(actions_->runAction, &QAction::triggered, this, &MainWindow::onRunClicked);
    connect(actions_->pauseAction, &QAction::triggered, this, &MainWindow::onPauseClicked);
    connect(actions_->stopAction, &QAction::triggered, this, &MainWindow::onStopClicked);
    connect(actions_->setZeroLineAction, &QAction::triggered, this, &MainWindow::onZeroLinePanelDoubleClicked);
    connect(actions_->stopAtMaxTimeAction, &QAction::triggered, this, &MainWindow::onStopAtMaxTimeToggled);
    connect(actions_->changeRangeAction, &QAction::triggered, this, &MainWindow::onChangeRangeToggled);
    connect(actions_->detectorOffAction, &QAction::triggered, this, &MainWindow::onDetectorOffToggled);
    connect(actions_->graphSetupAction, &QAction::triggered, this, &MainWindow::onGraphSetup);
    connect(actions_->deviceSetupAction, &QAction::triggered, this, &MainWindow::onDeviceSetup);
    connect(actions_->helpIndexAction, &QAction::triggered, this, &MainWindow::onHelpIndex);
    connect(actions_->aboutAction, &QAction::triggered, this, &MainWindow::onAbout);

    actions_->followTextControls({infoTextEdit, valveProgramEdit});

    // Parameter panel.
    connect(periodEdit, &QLineEdit::textChanged, this, &MainWindow::applyPeriod);
    connect(periodUnitCombo, &QComboBox::activated, this, &MainWindow::applyPeriod);
    for (QLineEdit* e : {dampingEdit, zeroEdit, signalMinEdit, signalMaxEdit, timeMinEdit, timeMaxEdit})
        connect(e, &QLineEdit::textChanged, this, &MainWindow::requestRedraw);
    for (QComboBox* c : {dampingUnitCombo, signalUnitCombo, timeUnitCombo})
        connect(c, &QComboBox::activated, this, &MainWindow::requestRedraw);
    connect(cycleTimeEdit, &QLineEdit::textChanged, this, &MainWindow::onCycleTimeChanged);
    connect(CurrentEdit, &QLineEdit::textChanged, this, &MainWindow::onCurrentProgramChanged);
    connect(PumpEdit, &QLineEdit::textChanged, this, &MainWindow::onPumpProgramChanged);
    for (QCheckBox* c : {ShowCurrent, ShowPump, ShowValves})
        connect(c, &QCheckBox::toggled, this, &MainWindow::requestRedraw);
    connect(valveProgramEdit, &QPlainTextEdit::textChanged, this, &MainWindow::requestRedraw);
    connect(pumpButton, &QPushButton::clicked, this, &MainWindow::onPumpClicked);
    for (QLineEdit* e :
         {signalMinEdit, signalMaxEdit, timeMinEdit, timeMaxEdit, periodEdit, dampingEdit, cycleTimeEdit})
        e->installEventFilter(this);

    // Graph panel.
    connect(statusZeroLinePanel, &StatusPanel::doubleClicked, this, &MainWindow::onZeroLinePanelDoubleClicked);
    graphFrameBox->onPaint = [this] { onGraphFramePaint(); };
    connect(graphFrameBox, &PaintBox::mouseReleased, this, &MainWindow::onSignalGraphMouseUp);
    connect(signalGraphBox, &PaintBox::mousePressed, this, &MainWindow::onSignalGraphMouseDown);
    connect(signalGraphBox, &PaintBox::mouseMoved, this, &MainWindow::onSignalGraphMouseMove);
    connect(signalGraphBox, &PaintBox::mouseReleased, this, &MainWindow::onSignalGraphMouseUp);
    connect(signalGraphBox, &PaintBox::doubleClicked, this, &MainWindow::onSignalGraphDoubleClicked);
    for (int v = 0; v < quendra::kValveCount; ++v)
        connect(ValveBoxes[static_cast<std::size_t>(v)], &ValveCheckBox::mouseChanged, this,
                [this, v] { onValveClicked(v); });

    connect(acquisitionTimer, &QTimer::timeout, this, &MainWindow::onAcquisitionTick);
    connectMeasurementRun();
    connect(redrawTimer, &QTimer::timeout, this, &MainWindow::onRedrawTick);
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
    actions_->stopAtMaxTimeAction->setChecked(s.maxTimeStop);
    actions_->stopOnGapAction->setChecked(s.stopOnGap);
    actions_->changeRangeAction->setChecked(s.changeRange);
    actions_->detectorOffAction->setChecked(s.detectorOff);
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
    s.maxTimeStop = actions_->stopAtMaxTimeAction->isChecked();
    s.stopOnGap = actions_->stopOnGapAction->isChecked();
    s.changeRange = actions_->changeRangeAction->isChecked();
    s.detectorOff = actions_->detectorOffAction->isChecked();
    s.electrodes = Electrodes->value();
    s.valveLines = textLines(valveProgramEdit);
    s.infoLines = textLines(infoTextEdit);
    return s;
}

void MainWindow::writeSetup(quendra::IniFile& ini) {
    ini.writeBool(kSetup, QStringLiteral("Window maximized"), isMaximized());
    quendra::writeMeasurementSetup(ini, setupOfControls());
}

void MainWindow::startUp() {
    settingsPath = quendra::settingsFilePath(QStringLiteral("quendra.ini"));
    quendra::IniFile ini(settingsPath);
    // [Setup], then the valve program and the info text, each line as it was written.
    readSetup(ini);
    ini.close();

    instrument_.openPort();
}

void MainWindow::onFirstShown() {
    if (activated) return;
    activated = true;
    if (StartMaximized) showMaximized();
    applyPeriod();
    drawGraph();
    View.Zooming = false;
    View.Zoomed = false;
    DataSaved = true;
    View.CursorShown = false;
    DataFileName.clear();
}

void MainWindow::shutDown() {
    onStopClicked();
    if (!holdsUnsavedPoints()) discardJournal();
    // The application closes its remaining windows as it quits; the Pump window's speeds are
    // stored only when the operator closes that window.
    if (pumpWindow) pumpWindow->endWithProgram();
    if (View.Zoomed) {
        timeMinEdit->setText(View.SavedXMinText);
        timeMaxEdit->setText(View.SavedXMaxText);
        signalMinEdit->setText(View.SavedYMinText);
        signalMaxEdit->setText(View.SavedYMaxText);
    }
    quendra::IniFile ini(settingsPath);
    try {
        writeSetup(ini);
        // All of it reaches the file at once, or none of it does.
        ini.close();
    } catch (const quendra::SettingsWriteError& error) {
        // The program still ends: the operator is told which file could not be written.
        quendra::dialogs().showError(this, error.text());
    }

    instrument_.closePort();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    onFirstShown();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        // The close box, File > Exit and the system's request to close all ask about unsaved points.
        if (!askDataNotSaved()) {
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

void MainWindow::setCaption(const QString& fileName) {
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
    instrument_.retryPort();
    deviceSetupWindow->testModules();
    quendra::dialogs().execModal(*deviceSetupWindow);
}

void MainWindow::addWorkCommand(QAction* action, const QString& buttonName) {
    actions_->addWorkCommand(action, buttonName);
}

void MainWindow::onGraphSetup() {
    quendra::dialogs().execModal(*graphColorsDialog);
    requestRedraw();
}

void MainWindow::onViewDataText() { quendra::dialogs().execModal(*dataTextWindow); }

void MainWindow::onPumpClicked() {
    pumpWindow->show();
    pumpWindow->raise();
}

void MainWindow::onValveClicked(int index) {
    instrument_.instrument().ValveSet(static_cast<std::uint8_t>(index),
                                      ValveBoxes[static_cast<std::size_t>(index)]->isChecked());
}

}  // namespace quendra
