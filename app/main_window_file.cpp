// File commands of the main window: New, Open, Save, Save As, Exit and the unsaved-data prompt.
// The session opens and saves the measurement; the window asks and shows.
#include "app/main_window.h"

#include "analysis/peaks_window.h"
#include "app/graph_panel.h"
#include "app/main_actions.h"
#include "app/program_windows.h"
#include "base/io_error.h"
#include "datafile/data_file.h"
#include "dialogs/operator_dialogs.h"
#include "measurement/stop_messages.h"

#include <QTimer>
#include <QToolButton>

namespace quendra {

namespace {

const char* const kOpenFilter = QT_TRANSLATE_NOOP("quendra::MainWindow", "Data Files (*.qnd);;All Files (*)");
const char* const kSaveFilter = QT_TRANSLATE_NOOP("quendra::MainWindow", "Data Files (*.qnd)");
const QString kDefaultSuffix = QStringLiteral("qnd");

}  // namespace

void MainWindow::newMeasurement() {
    // The points of a running measurement and its programs share one time line: a new measurement
    // begins with Run, after Stop.
    if (runState() != kStopped) {
        dialogs().showError(this, newRefusedMessage());
        return;
    }
    if (!askDataNotSaved()) return;
    session_.clear();
    if (peaksWindow) peaksWindow->setSamples({});
    drawGraph();
    graph_->setRunTime(QString());
}

void MainWindow::openWithDialog() {
    if (!askDataNotSaved()) return;
    const QString path = dialogs().getOpenFileName(this, tr(kOpenFilter), openDialogFileName_);
    if (path.isEmpty()) return;
    openDialogFileName_ = path;
    openDataFile(path);
}

void MainWindow::openDataFile(const QString& path) {
    stop();
    // Reading a large file takes a moment: the field says so at once.
    graph_->showStatusAtOnce(tr("Loading"));
    OpenedFileFacts opened;
    try {
        opened = session_.open(path);
    } catch (const IoError& error) {
        graph_->setStatus(QString());
        dialogs().showError(this, fileErrorText(path, error));
        return;
    }
    graph_->setStatus(QString());
    drawGraph();
    showStartText();
    if (peaksWindow) {
        peaksWindow->takeSamplesOf(path, opened.samples);
        // Unreadable lines were loaded as 0: the peaks pass over them instead.
        peaksWindow->session().setMissingPoints(opened.unreadablePoints, record().StartText);
    }
    if (opened.cut) dialogs().showError(this, cutFileMessage(path));
    if (opened.unreadableLines > 0)
        dialogs().showError(this, unreadableLinesMessage(opened.unreadableLines, opened.firstUnreadableLine));
}

void MainWindow::onExit() {
    // Closing asks about unsaved points, as the window's close box does.
    close();
}

MainWindow::SaveOutcome MainWindow::saveWithDialog() {
    const QString path = dialogs().getSaveFileName(this, tr(kSaveFilter), kDefaultSuffix, saveDialogFileName_, true);
    if (path.isEmpty()) return SaveOutcome::Cancelled;
    saveDialogFileName_ = path;

    const QString kept = graph_->status();
    graph_->showStatusAtOnce(tr("Saving"));
    try {
        // The samples travel in a file of their own beside the data file; the two are one record.
        std::optional<std::string> samples;
        if (peaksWindow) samples = peaksWindow->samplesFileText(path);
        session_.save(path, ExistingFirstFile::Replace, samples);
        if (peaksWindow) peaksWindow->samplesSavedWith(path);
    } catch (const IoError& error) {
        graph_->setStatus(kept);
        dialogs().showError(this, error.text());
        return SaveOutcome::Failed;
    }
    graph_->setStatus(kept);
    emit measurementSaved(path);
    return SaveOutcome::Written;
}

bool MainWindow::askDataNotSaved() {
    if (!holdsUnsavedPoints()) return true;
    switch (dialogs().askYesNoCancel(this, tr("Data not saved. Save?"))) {
    case OperatorDialogs::Yes:
        // The operator asked to keep the points: a save dialog closed without a file, like a
        // failed write, ends the asking command and leaves the measurement and its journal.
        return saveWithDialog() == SaveOutcome::Written;
    case OperatorDialogs::No: session_.discard(); return true;  // the operator gives the unsaved points up
    case OperatorDialogs::Cancel: break;
    }
    return false;
}

void MainWindow::showStartText() {
    graph_->setRunTime(tr("Run time: ") + record().StartText);
    const QString hint = tr("Start of measurement: ") + record().StartText;
    actions_->runButton->setToolTip(hint);
    actions_->runButton->setStatusTip(hint);
}

void MainWindow::showFileCaption() {
    setCaption(session_.fileName());
    if (!session_.fileName().isEmpty() && holdsUnsavedPoints()) setWindowTitle(windowTitle() + u'*');
}

}  // namespace quendra
