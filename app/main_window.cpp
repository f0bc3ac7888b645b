#include "app/main_window.h"

#include "analysis/peaks_window.h"
#include "app/about_dialog.h"
#include "app/anchors.h"
#include "app/app_icon.h"
#include "app/graph_panel.h"
#include "app/help_location.h"
#include "app/help_window.h"
#include "app/journal_status.h"
#include "app/main_actions.h"
#include "app/measurement_graph.h"
#include "app/parameter_panel.h"
#include "app/program_windows.h"
#include "app/report_command.h"
#include "app/run_readouts.h"
#include "base/ini_file.h"
#include "base/io_error.h"
#include "base/settings_location.h"
#include "datafile/data_text_window.h"
#include "dialogs/operator_dialogs.h"
#include "graph/graph_colors_dialog.h"
#include "instrument/device_setup_window.h"
#include "instrument/instrument_session.h"
#include "instrument/pump_window.h"
#include "report/report_printer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace quendra {

namespace {

const QString kSetup = QStringLiteral("Setup");

}  // namespace

MainWindow::MainWindow(InstrumentSession& instrument, MeasurementSession& session, QWidget* parent)
    : QMainWindow(parent), instrument_(instrument), session_(session) {
    setObjectName(QStringLiteral("SDIAppForm"));
    setWindowTitle(QStringLiteral("Quendra"));
    setWindowIcon(appIcon());
    QFont system = font();
    system.setPixelSize(13);
    setFont(system);

    actions_ = new MainActions(*this);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(central);
    central->resize(784, 548 - 30 - 19);
    parameters_ = new ParameterPanel(central);
    graph_ = new GraphPanel(central);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    statusBar_->setFixedHeight(19);
    statusBar_->setMinimumWidth(420);
    statusBar_->setSizeGripEnabled(true);
    setStatusBar(statusBar_);

    acquisitionTimer_ = new QTimer(this);
    acquisitionTimer_->setObjectName(QStringLiteral("Timer1"));
    acquisitionTimer_->setInterval(110);
    graphs_ = new MeasurementGraph(*graph_, *parameters_, session_, *statusBar_, this);
    readouts_ = new RunReadouts(*graph_, session_, graphs_->view(), this);
    journalStatus_ = new JournalStatus(*this, *statusBar_, session_);

    // The parameter panel keeps its width and follows the height; the graph panel follows both.
    auto* clientAnchors = new Anchors(central);
    clientAnchors->add(parameters_, Anchors::Left | Anchors::Top | Anchors::Bottom);
    clientAnchors->add(graph_, Anchors::All);
    connectHandlers();

    resize(784, 548 + menuBar()->sizeHint().height());
    setMinimumHeight(508);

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
    connect(actions_->newAction, &QAction::triggered, this, &MainWindow::newMeasurement);
    connect(actions_->openAction, &QAction::triggered, this, &MainWindow::openWithDialog);
    for (QAction* save : {actions_->saveAction, actions_->saveAsAction})
        connect(save, &QAction::triggered, this, [this] { saveWithDialog(); });
    connect(actions_->exitAction, &QAction::triggered, this, &MainWindow::onExit);
    connect(actions_->printerSetupAction, &QAction::triggered, this, &MainWindow::onPrinterSetup);
    connect(actions_->printAction, &QAction::triggered, this, &MainWindow::print);
    connect(actions_->printButton, &QToolButton::clicked, this, &MainWindow::print);
    connect(actions_->viewDataTextAction, &QAction::triggered, this, &MainWindow::onViewDataText);
    connect(actions_->dataTextButton, &QToolButton::clicked, this, &MainWindow::onViewDataText);
    connect(actions_->runButton, &QToolButton::clicked, this, &MainWindow::run);
    connect(actions_->pauseButton, &QToolButton::clicked, this, &MainWindow::pause);
    connect(actions_->stopButton, &QToolButton::clicked, this, &MainWindow::stop);
    connect(actions_->runAction, &QAction::triggered, this, &MainWindow::run);
    connect(actions_->pauseAction, &QAction::triggered, this, &MainWindow::pause);
    connect(actions_->stopAction, &QAction::triggered, this, &MainWindow::stop);
    connect(actions_->setZeroLineAction, &QAction::triggered, this, &MainWindow::setZeroLine);
    connect(actions_->graphSetupAction, &QAction::triggered, this, &MainWindow::onGraphSetup);
    connect(actions_->deviceSetupAction, &QAction::triggered, this, &MainWindow::onDeviceSetup);
    connect(actions_->helpIndexAction, &QAction::triggered, this, &MainWindow::onHelpIndex);
    connect(actions_->aboutAction, &QAction::triggered, this, &MainWindow::onAbout);

    actions_->followTextControls(findChildren<QPlainTextEdit*>());

    // The session takes every change of the setup (main_window_setup.cpp); what the graphs show
    // of the programs is drawn again.
    for (auto edited : {&ParameterPanel::drawingEdited, &ParameterPanel::cycleTimeEdited,
                        &ParameterPanel::currentProgramEdited, &ParameterPanel::pumpProgramEdited})
        connect(parameters_, edited, this, &MainWindow::requestRedraw);
    // A period or cycle time a run cannot take is marked in its field while it is wrong.
    for (auto timing : {&ParameterPanel::periodEdited, &ParameterPanel::cycleTimeEdited})
        connect(parameters_, timing, this, [this] { parameters_->checkedRunTiming(); });
    connect(parameters_, &ParameterPanel::pumpClicked, this, &MainWindow::onPumpClicked);
    connect(parameters_, &ParameterPanel::keyPressed, this, &MainWindow::onKeyDown);

    connect(graph_, &GraphPanel::zeroLineDoubleClicked, this, &MainWindow::setZeroLine);
    connect(graph_, &GraphPanel::valveClicked, this, &MainWindow::onValveClicked);

    connect(acquisitionTimer_, &QTimer::timeout, this, &MainWindow::acquisitionTick);
    connectMeasurementRun();
    connect(&session_, &MeasurementSession::savedChanged, this, &MainWindow::showFileCaption);
    connect(&session_, &MeasurementSession::fileChanged, this, &MainWindow::showFileCaption);
}

// ---- Start and close -------------------------------------------------------------------------

void MainWindow::showSetup(const MeasurementSetup& s) {
    parameters_->showSetup(s);
    actions_->stopAtMaxTimeAction->setChecked(s.maxTimeStop);
    actions_->stopOnGapAction->setChecked(s.stopOnGap);
    actions_->changeRangeAction->setChecked(s.changeRange);
    actions_->detectorOffAction->setChecked(s.detectorOff);
    graph_->setInfoLines(s.infoLines);
}

MeasurementSetup MainWindow::setupOfControls() const {
    MeasurementSetup s;
    parameters_->takeSetup(s);
    s.maxTimeStop = actions_->stopAtMaxTimeAction->isChecked();
    s.stopOnGap = actions_->stopOnGapAction->isChecked();
    s.changeRange = actions_->changeRangeAction->isChecked();
    s.detectorOff = actions_->detectorOffAction->isChecked();
    s.infoLines = graph_->infoLines();
    return s;
}

void MainWindow::startUp() {
    settingsPath_ = settingsFilePath(QStringLiteral("quendra.ini"));
    IniFile ini(settingsPath_);
    // [Setup], then the valve program and the info text, each line as it was written.
    startMaximized_ = ini.readBool(kSetup, QStringLiteral("Window maximized"), false);
    showSetup(readMeasurementSetup(ini));
    ini.close();

    instrument_.openPort();
}

void MainWindow::onFirstShown() {
    if (activated_) return;
    activated_ = true;
    if (startMaximized_) showMaximized();
    drawGraph();
    GraphView& view = graphs_->view();
    view.Zooming = false;
    view.Zoomed = false;
    view.CursorShown = false;
}

void MainWindow::shutDown() {
    stop();
    if (!holdsUnsavedPoints()) session_.discard();
    // The application closes its remaining windows as it quits; the Pump window's speeds are
    // stored only when the operator closes that window.
    if (pumpWindow) pumpWindow->endWithProgram();
    if (graphs_->view().Zoomed) graphs_->restoreZoomedAxes();
    IniFile ini(settingsPath_);
    try {
        ini.writeBool(kSetup, QStringLiteral("Window maximized"), isMaximized());
        writeMeasurementSetup(ini, setupOfControls());
        // All of it reaches the file at once, or none of it does.
        ini.close();
    } catch (const SettingsWriteError& error) {
        // The program still ends: the operator is told which file could not be written.
        dialogs().showError(this, error.text());
    }

    // A stop that had not reached the rig may get through only now, as the port closes.
    if (const QString notice = instrument_.closePort(); !notice.isEmpty()) dialogs().showNotice(this, notice);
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

void MainWindow::setCaption(const QString& fileName) {
    if (fileName.isEmpty()) {
        setWindowTitle(QStringLiteral("Quendra"));
    } else {
        setWindowTitle(QStringLiteral("Quendra [") + QFileInfo(fileName).fileName() + u']');
    }
}

// ---- Small handlers ----------------------------------------------------------------------------

// ---- The graphs, the journal and printing, each in a part of its own -----------------------------

GraphView& MainWindow::graphView() { return graphs_->view(); }
void MainWindow::applyAxes() { graphs_->applyAxes(); }
void MainWindow::drawGraph() { graphs_->drawGraph(); }
void MainWindow::requestRedraw() { graphs_->requestRedraw(); }

void MainWindow::offerJournalRecovery() {
    if (!journalStatus_->offerRecovery()) return;
    // The samples the journal kept: its sequence, unit, rows, method and edit history.
    if (peaksWindow) peaksWindow->setSamples(session_.peaks().samples());
    drawGraph();
    showStartText();
}

void MainWindow::print() { printMeasurement(*this, session_, setupOfControls(), *parameters_, settingsPath_); }

void MainWindow::onPrinterSetup() { dialogs().printerSetup(this, reportPrinter()); }

void MainWindow::onAbout() { dialogs().execModal(*aboutDialog); }

void MainWindow::onHelpIndex() {
    auto* viewer = findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!viewer) viewer = new HelpWindow(this);
    viewer->openHelpFile(helpFilePath(programDirectory()));
    viewer->show();
    viewer->raise();
}

void MainWindow::onDeviceSetup() {
    // Its test stops, resets and restarts the timer, and its controls switch the galvanostat and
    // choose the modules the run drives: none of that may reach a measurement in progress.
    if (runState() != kStopped) return;
    instrument_.retryPort();
    deviceSetupWindow->testModules();
    dialogs().execModal(*deviceSetupWindow);
}

void MainWindow::addWorkCommand(QAction* action, const QString& buttonName) {
    actions_->addWorkCommand(action, buttonName);
}

void MainWindow::onGraphSetup() {
    dialogs().execModal(*graphColorsDialog);
    requestRedraw();
}

void MainWindow::onViewDataText() { dialogs().execModal(*dataTextWindow); }

void MainWindow::onPumpClicked() {
    pumpWindow->show();
    pumpWindow->raise();
}

void MainWindow::onValveClicked(int index) {
    instrument_.instrument().ValveSet(static_cast<std::uint8_t>(index), graph_->valveChecked(index));
}

void MainWindow::showSampleNews(const QString& text) { statusBar_->showMessage(text); }

}  // namespace quendra
