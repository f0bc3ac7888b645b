// File commands of the main window: New, Open, Save, Save As, Exit and the unsaved-data prompt.
// The data file format lives in datafile/data_file.h; this glue only moves texts between the
// controls and the file.
#include "app/main_window.h"

#include "analysis/peaks_window.h"
#include "app/main_actions.h"
#include "app/program_windows.h"
#include "app/status_panel.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "datafile/data_file.h"
#include "datafile/file_setup.h"
#include "dialogs/operator_dialogs.h"
#include "measurement/stop_messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace quendra {

namespace {

const QString kOpenFilter = QStringLiteral("Data Files (*.qnd);;All Files (*)");
const QString kSaveFilter = QStringLiteral("Data Files (*.qnd)");
const QString kDefaultSuffix = QStringLiteral("qnd");

quendra::DataFileContents contentsOf(const MainWindow& w) {
    return quendra::measurementFileContents(w.setupOfControls(), w.Record);
}

void showStatus(StatusPanel* panel, const QString& text) {
    panel->setText(text);
    panel->repaint();  // reading or writing a large file takes a moment; show it at once
}

}  // namespace

void MainWindow::onNew() {
    // The points of a running measurement and its programs share one time line: a new measurement
    // begins with Run, after Stop.
    if (runState() != quendra::kStopped) {
        quendra::dialogs().showError(this, quendra::newRefusedMessage());
        return;
    }
    if (!askDataNotSaved()) return;
    journalEmptied();
    measurementCleared();
}

void MainWindow::onOpen() {
    if (!askDataNotSaved()) return;
    const QString path = quendra::dialogs().getOpenFileName(this, kOpenFilter, openDialogFileName);
    if (path.isEmpty()) return;
    openDialogFileName = path;
    openDataFile(path);
}

void MainWindow::openDataFile(const QString& path) {
    if (acquisitionTimer->isActive() || runState() != quendra::kStopped) onStopClicked();
    showStatus(statusStatePanel, QStringLiteral("Loading"));
    quendra::LoadedDataFile file;
    try {
        // The whole file is read before anything changes, so a file that cannot be read, or is no
        // data file, leaves the parameters, the texts and the points as they were.
        file = quendra::readDataFile(path);
    } catch (const quendra::IoError& error) {
        statusStatePanel->setText(QString());
        quendra::dialogs().showError(this, error.text());
        return;
    }
    const std::int64_t unreadable = file.unreadableLines;
    const std::int64_t firstUnreadable = file.firstUnreadableLine;
    const bool cut = file.cut;
    measurementLoaded(path, std::move(file));
    discardJournal();
    if (cut) quendra::dialogs().showError(this, quendra::cutFileMessage(path));
    if (unreadable > 0)
        quendra::dialogs().showError(this, quendra::unreadableLinesMessage(unreadable, firstUnreadable));
}

void MainWindow::onSave() { saveWithDialog(); }

void MainWindow::onExit() {
    // Closing asks about unsaved points, as the window's close box does.
    close();
}

MainWindow::SaveOutcome MainWindow::saveWithDialog() {
    const QString path =
        quendra::dialogs().getSaveFileName(this, kSaveFilter, kDefaultSuffix, saveDialogFileName, true);
    if (path.isEmpty()) return SaveOutcome::Cancelled;
    saveDialogFileName = path;

    const QString kept = statusStatePanel->text();
    showStatus(statusStatePanel, QStringLiteral("Saving"));
    try {
        quendra::writeDataFile(path, contentsOf(*this));
        // The samples travel in a file of their own beside the data file, which stays as it was.
        if (peaksWindow) peaksWindow->saveSamplesOf(path);
    } catch (const quendra::IoError& error) {
        statusStatePanel->setText(kept);
        quendra::dialogs().showError(this, error.text());
        return SaveOutcome::Failed;
    }
    statusStatePanel->setText(kept);
    measurementSaved(path);
    journalSaved();
    return SaveOutcome::Written;
}

bool MainWindow::holdsUnsavedPoints() const { return !DataSaved && Record.Points.count() > 0; }

bool MainWindow::askDataNotSaved() {
    if (!holdsUnsavedPoints()) return true;
    switch (quendra::dialogs().askYesNoCancel(this, QStringLiteral("Data not saved. Save?"))) {
    case quendra::OperatorDialogs::Yes:
        // The operator asked to keep the points: a save dialog closed without a file, like a
        // failed write, ends the asking command and leaves the measurement and its journal.
        return saveWithDialog() == SaveOutcome::Written;
    case quendra::OperatorDialogs::No: discardJournal(); return true;  // the operator gives the unsaved points up
    case quendra::OperatorDialogs::Cancel: break;
    }
    return false;
}

void MainWindow::notePointStored() {
    if (DataSaved) {
        DataSaved = false;
        showFileCaption();
    }
    // After New during a run the points belong to the run again.
    if (runTimePanel->text().isEmpty()) runTimePanel->setText(QStringLiteral("Run time: ") + Record.StartText);
}

void MainWindow::measurementSaved(const QString& path) {
    DataSaved = true;
    DataFileName = path;
    showFileCaption();
}

void MainWindow::measurementCleared() {
    Record.Points.clear();
    DataSaved = false;
    DataFileName.clear();
    if (peaksWindow) peaksWindow->setSamples({});
    drawGraph();
    showFileCaption();
    runTimePanel->setText(QString());
}

void MainWindow::measurementLoaded(const QString& path, quendra::LoadedDataFile file) {
    applyFileSettings(file);

    // The axes of the file give the unit its values were written in, and the period their spacing.
    applyAxes();
    std::vector<double> values = std::move(file.values);
    for (double& value : values) value *= Record.YUnitFactor;
    Record.Points.assignValues(std::move(values), Record.Period);

    statusStatePanel->setText(QString());
    drawGraph();
    const QString hint = QStringLiteral("Start of measurement: ") + Record.StartText;
    actions_->runButton->setToolTip(hint);
    actions_->runButton->setStatusTip(hint);
    runTimePanel->setText(QStringLiteral("Run time: ") + Record.StartText);
    // The file holds every point now in memory.
    measurementSaved(path);
    if (peaksWindow) {
        try {
            peaksWindow->openSamplesOf(path);
            // Unreadable lines were loaded as 0: the peaks pass over them instead.
            peaksWindow->session().setMissingPoints(file.unreadablePoints, Record.StartText);
        } catch (const quendra::IoError& error) {
            quendra::dialogs().showError(this, error.text());
        }
    }
}

void MainWindow::showFileCaption() {
    setCaption(DataFileName);
    if (!DataFileName.isEmpty() && holdsUnsavedPoints()) setWindowTitle(windowTitle() + u'*');
}

quendra::DataFileContents MainWindow::fileContents() const { return contentsOf(*this); }

void MainWindow::applyFileSettings(const quendra::LoadedDataFile& file) {
    // Setting a control runs its change handler, as typing the value would.
    quendra::MeasurementSetup setup = setupOfControls();
    quendra::applyDataFile(file, setup, Record.StartText);
    showSetup(setup);
    applyPeriod();
}

}  // namespace quendra
