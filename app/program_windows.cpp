#include "app/program_windows.h"

#include "analysis/peaks_session.h"
#include "analysis/peaks_window.h"
#include "analysis/run_samples.h"
#include "app/about_dialog.h"
#include "app/archive_saves.h"
#include "app/export_menu.h"
#include "app/main_window.h"
#include "base/settings_location.h"
#include "datafile/data_text_window.h"
#include "graph/graph_colors_dialog.h"
#include "instrument/calibration.h"
#include "instrument/device_setup_window.h"
#include "instrument/instrument_session.h"
#include "instrument/pump_window.h"
#include "measurement/measurement_run.h"
#include "measurement/measurement_setup.h"
#include "measurement/units.h"
#include "report/print_progress_window.h"
#include "report/print_report_dialog.h"
#include "session/measurement_session.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace quendra {

MainWindow* mainWindow = nullptr;
AboutDialog* aboutDialog = nullptr;
PrintReportDialog* printReportDialog = nullptr;
PrintProgressWindow* printProgressWindow = nullptr;
DataTextWindow* dataTextWindow = nullptr;
GraphColorsDialog* graphColorsDialog = nullptr;
DeviceSetupWindow* deviceSetupWindow = nullptr;
PumpWindow* pumpWindow = nullptr;
PeaksWindow* peaksWindow = nullptr;
InstrumentSession* instrumentSession = nullptr;
MeasurementSession* measurementSession = nullptr;

namespace {

/// The measurement in hand as the Peaks window evaluates it. The converter range follows from
/// the signal axis, as it does for a file opened again or evaluated on the command line.
MeasurementView measurementInHand() {
    return measurementView(mainWindow->record(), mainWindow->runState() != kStopped);
}

/// The Peaks window with its menu item in Work and its toolbar button.
void createPeaksWindow() {
    peaksWindow = new PeaksWindow(mainWindow, measurementInHand, measurementSession->peaks());
    auto* show = new QAction(QCoreApplication::translate("quendra::MainActions", "Pea&ks"), mainWindow);
    show->setObjectName(QStringLiteral("Peaks1"));
    show->setToolTip(QCoreApplication::translate("quendra::MainActions", "Peaks"));
    show->setStatusTip(
        QCoreApplication::translate("quendra::MainActions", "Peak of every cycle, replicates and calibration"));
    mainWindow->addWorkCommand(show, QStringLiteral("peaksButton"));
    QObject::connect(show, &QAction::triggered, peaksWindow, [] {
        peaksWindow->show();
        peaksWindow->raise();
        peaksWindow->activateWindow();
    });
    QObject::connect(peaksWindow, &PeaksWindow::samplesEdited, mainWindow, &MainWindow::markUnsaved);
    QObject::connect(peaksWindow, &PeaksWindow::marksChanged, mainWindow, &MainWindow::requestRedraw);
    // A completed cycle and a change of the run state (the last cycle stops growing at a stop)
    // are evaluated at once; the window's own timer catches files. A completed cycle also tells
    // the operator what to present now and next, and pauses before a sequence line that asks for
    // a manual sample change.
    QObject::connect(&mainWindow->measurementRun(), &MeasurementRun::cycleCompleted, peaksWindow, [](quint32 cycle) {
        peaksWindow->refresh();
        const quendra::SampleTable& samples = peaksWindow->session().samples();
        const std::int64_t running = static_cast<std::int64_t>(cycle) + 1;
        const QString now = quendra::runSamplesText(samples, running);
        if (!now.isEmpty()) mainWindow->showSampleNews(now);
        if (quendra::pauseBeforeCycle(samples.sequence, running)) {
            mainWindow->pause();
            mainWindow->showSampleNews(
                now + QCoreApplication::translate("quendra::MainWindow", ": paused for the sample change"));
        }
    });
    // A run that starts or resumes tells at once what is measured now and next.
    QObject::connect(&mainWindow->measurementRun(), &MeasurementRun::stateChanged, peaksWindow, [](RunStates state) {
        peaksWindow->refresh();
        if (state != kRunning) return;
        const MeasurementRecord& r = mainWindow->record();
        const QString now = quendra::runSamplesText(peaksWindow->session().samples(),
                                                    cycleOfNextPoint(r.Points.count(), r.Period, r.CycleTime));
        if (!now.isEmpty()) mainWindow->showSampleNews(now);
    });
}

}  // namespace

void createWindows() {
    instrumentSession = new InstrumentSession(settingsFilePath(QStringLiteral("quendra.ini")),
                                              settingsFilePath(QString::fromLatin1(kCalibrationFileName)));
    // The samples and the method of the Peaks window travel with every measurement of the program.
    SessionSeams seams;
    seams.samplesTravel = true;
    measurementSession = new MeasurementSession(instrumentSession->instrument(), seams);
    mainWindow = new MainWindow(*instrumentSession, *measurementSession);
    aboutDialog = new AboutDialog(mainWindow);
    printReportDialog = new PrintReportDialog(mainWindow);
    printProgressWindow = new PrintProgressWindow(mainWindow);
    dataTextWindow = new DataTextWindow(mainWindow, mainWindow->record(), mainWindow->measurementSetup());
    graphColorsDialog = new GraphColorsDialog(mainWindow);
    deviceSetupWindow = new DeviceSetupWindow(mainWindow, *instrumentSession);
    // Whatever a crash, or a stop that never reached the rig, left on: the program starts with the
    // galvanostat off, every valve closed (as the valve boxes show them) and the pump stopped. A
    // rig that does not answer yet gets that at its first module test.
    SafeState start;
    start.valves = true;
    start.pump = true;
    instrumentSession->instrument().bringToSafeState(start);
    // Current program steps are typed in the current unit of the measurement's setup.
    const auto followCurrentUnit = [] {
        instrumentSession->setCurrentUnit(unitIndex(CurrentUnits, mainWindow->measurementSetup().setup().currentUnits));
    };
    followCurrentUnit();
    QObject::connect(&mainWindow->measurementSetup(), &MeasurementSetupModel::changed, mainWindow, followCurrentUnit);
    pumpWindow = new PumpWindow(mainWindow, instrumentSession->instrument());
    createPeaksWindow();
    addExportMenu(*mainWindow);
    // Every saved measurement goes into the lab's archive where the settings keep one; what the
    // operator must know of it (an archive out of reach, a file waiting) shows in the status bar.
    auto* archive = new ArchiveSaves(settingsFilePath(QStringLiteral("quendra.ini")), mainWindow);
    archive->setObjectName(QStringLiteral("archiveSaves"));
    QObject::connect(mainWindow, &MainWindow::measurementSaved, archive, &ArchiveSaves::record);
    QObject::connect(archive, &ArchiveSaves::told, mainWindow,
                     [](const QString& message) { mainWindow->statusBar()->showMessage(message, 15000); });
}

void destroyWindows() {
    // The dialogs are children of the main window; delete them first, in reverse order, so each
    // runs its own destruction while the main window still exists. A measurement's worker uses
    // the program's instrument: it ends first.
    if (mainWindow) mainWindow->endRunAtExit();
    delete peaksWindow;
    peaksWindow = nullptr;
    delete pumpWindow;
    pumpWindow = nullptr;
    delete deviceSetupWindow;
    deviceSetupWindow = nullptr;
    delete graphColorsDialog;
    graphColorsDialog = nullptr;
    delete dataTextWindow;
    dataTextWindow = nullptr;
    delete printProgressWindow;
    printProgressWindow = nullptr;
    delete printReportDialog;
    printReportDialog = nullptr;
    delete aboutDialog;
    aboutDialog = nullptr;
    delete mainWindow;
    mainWindow = nullptr;
    delete measurementSession;
    measurementSession = nullptr;
    delete instrumentSession;
    instrumentSession = nullptr;
}

}  // namespace quendra
