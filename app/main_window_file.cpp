// File commands of the main window: New, Open, Save, Save As, Exit and the unsaved-data prompt.
// The data file format lives in datafile/data_file.h; this glue only moves texts between the
// controls and the file.
#include "app/main_window.h"

#include "analysis/opened_measurement.h"
#include "analysis/peaks_window.h"
#include "app/graph_panel.h"
#include "app/main_actions.h"
#include "app/program_windows.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "datafile/data_file.h"
#include "datafile/file_setup.h"
#include "datafile/measurement_files.h"
#include "dialogs/operator_dialogs.h"
#include "measurement/stop_messages.h"

#include <QTimer>
#include <QToolButton>

namespace quendra {

namespace {

const QString kOpenFilter = QStringLiteral("Data Files (*.qnd);;All Files (*)");
const QString kSaveFilter = QStringLiteral("Data Files (*.qnd)");
const QString kDefaultSuffix = QStringLiteral("qnd");

DataFileContents contentsOf(const MainWindow& w) { return measurementFileContents(w.setupOfControls(), w.record()); }

}  // namespace

void MainWindow::newMeasurement() {
    // The points of a running measurement and its programs share one time line: a new measurement
    // begins with Run, after Stop.
    if (runState() != kStopped) {
        dialogs().showError(this, newRefusedMessage());
        return;
    }
    if (!askDataNotSaved()) return;
    journalEmptied();
    measurementCleared();
}

void MainWindow::openWithDialog() {
    if (!askDataNotSaved()) return;
    const QString path = dialogs().getOpenFileName(this, kOpenFilter, openDialogFileName_);
    if (path.isEmpty()) return;
    openDialogFileName_ = path;
    openDataFile(path);
}

void MainWindow::openDataFile(const QString& path) {
    if (acquisitionTimer_->isActive() || runState() != kStopped) stop();
    // Reading a large file takes a moment: the field says so at once.
    graph_->showStatusAtOnce(QStringLiteral("Loading"));
    OpenedMeasurement opened;
    try {
        // The whole file is read before anything changes, so a file that cannot be read, or is no
        // data file, leaves the parameters, the texts and the points as they were. What the file
        // lacks keeps the value in force.
        opened = openMeasurement(path, setupOfControls(), record_.StartText);
    } catch (const IoError& error) {
        graph_->setStatus(QString());
        dialogs().showError(this, fileErrorText(path, error));
        return;
    }
    const std::int64_t unreadable = opened.unreadableLines;
    const std::int64_t firstUnreadable = opened.firstUnreadableLine;
    const bool cut = opened.cut;
    measurementLoaded(std::move(opened));
    discardJournal();
    if (cut) dialogs().showError(this, cutFileMessage(path));
    if (unreadable > 0) dialogs().showError(this, unreadableLinesMessage(unreadable, firstUnreadable));
}

void MainWindow::onExit() {
    // Closing asks about unsaved points, as the window's close box does.
    close();
}

MainWindow::SaveOutcome MainWindow::saveWithDialog() {
    const QString path = dialogs().getSaveFileName(this, kSaveFilter, kDefaultSuffix, saveDialogFileName_, true);
    if (path.isEmpty()) return SaveOutcome::Cancelled;
    saveDialogFileName_ = path;

    const QString kept = graph_->status();
    graph_->showStatusAtOnce(QStringLiteral("Saving"));
    try {
        // The samples travel in a file of their own beside the data file; the two are one record.
        std::optional<std::string> samples;
        if (peaksWindow) samples = peaksWindow->samplesFileText(path);
        saveMeasurement(path, contentsOf(*this), samples);
        if (peaksWindow) peaksWindow->samplesSavedWith(path);
    } catch (const IoError& error) {
        graph_->setStatus(kept);
        dialogs().showError(this, error.text());
        return SaveOutcome::Failed;
    }
    graph_->setStatus(kept);
    measurementSaved(path);
    journalSaved();
    return SaveOutcome::Written;
}

bool MainWindow::holdsUnsavedPoints() const { return !dataSaved_ && record_.Points.count() > 0; }

bool MainWindow::askDataNotSaved() {
    if (!holdsUnsavedPoints()) return true;
    switch (dialogs().askYesNoCancel(this, QStringLiteral("Data not saved. Save?"))) {
    case OperatorDialogs::Yes:
        // The operator asked to keep the points: a save dialog closed without a file, like a
        // failed write, ends the asking command and leaves the measurement and its journal.
        return saveWithDialog() == SaveOutcome::Written;
    case OperatorDialogs::No: discardJournal(); return true;  // the operator gives the unsaved points up
    case OperatorDialogs::Cancel: break;
    }
    return false;
}

void MainWindow::notePointStored() {
    if (dataSaved_) {
        dataSaved_ = false;
        showFileCaption();
    }
    // After New during a run the points belong to the run again.
    if (graph_->runTime().isEmpty()) graph_->setRunTime(QStringLiteral("Run time: ") + record_.StartText);
}

void MainWindow::measurementSaved(const QString& path) {
    dataSaved_ = true;
    dataFileName_ = path;
    showFileCaption();
}

void MainWindow::measurementCleared() {
    record_.Points.clear();
    record_.Readings.clear();
    dataSaved_ = false;
    dataFileName_.clear();
    if (peaksWindow) peaksWindow->setSamples({});
    drawGraph();
    showFileCaption();
    graph_->setRunTime(QString());
}

void MainWindow::measurementLoaded(OpenedMeasurement opened) {
    // Setting a control runs its change handler, as typing the value would.
    record_.StartText = opened.startText;
    showSetup(opened.setup);
    applyPeriod();
    // The axes of the file give the unit its values were written in, and the period their spacing.
    applyAxes();
    // In the factor the window's axes now give (with no signal unit selected, the one they kept),
    // so that the points and their axes agree.
    std::vector<double> volts = std::move(opened.fileValues);
    for (double& value : volts) value *= record_.YUnitFactor;
    record_.Points.assignValues(std::move(volts), record_.Period);
    record_.Readings = opened.record.Readings;

    graph_->setStatus(QString());
    drawGraph();
    showStartText();
    // The file holds every point now in memory.
    measurementSaved(opened.path);
    if (peaksWindow) {
        peaksWindow->takeSamplesOf(opened.path, opened.samples);
        // Unreadable lines were loaded as 0: the peaks pass over them instead.
        peaksWindow->session().setMissingPoints(opened.unreadablePoints, record_.StartText);
    }
}

void MainWindow::markUnsaved() {
    dataSaved_ = false;
    showFileCaption();
}

void MainWindow::showStartText() {
    graph_->setRunTime(QStringLiteral("Run time: ") + record_.StartText);
    const QString hint = QStringLiteral("Start of measurement: ") + record_.StartText;
    actions_->runButton->setToolTip(hint);
    actions_->runButton->setStatusTip(hint);
}

void MainWindow::showFileCaption() {
    setCaption(dataFileName_);
    if (!dataFileName_.isEmpty() && holdsUnsavedPoints()) setWindowTitle(windowTitle() + u'*');
}

DataFileContents MainWindow::fileContents() const { return contentsOf(*this); }

void MainWindow::applyFileSettings(const LoadedDataFile& file) {
    // Setting a control runs its change handler, as typing the value would.
    MeasurementSetup setup = setupOfControls();
    applyDataFile(file, setup, record_.StartText);
    showSetup(setup);
    applyPeriod();
}

}  // namespace quendra
