// File commands of the main window: New, Open, Save, Save As, Exit and the unsaved-data prompt.
// The data file format lives in datafile/data_file.h; this glue only moves texts between the
// controls and the file.
#include "app/sdimain.h"

#include "analysis/peaks_window.h"
#include "app/forms.h"
#include "app/io_error.h"
#include "app/numbers.h"
#include "app/operator_dialogs.h"
#include "app/status_panel.h"
#include "datafile/data_file.h"
#include "datafile/file_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kOpenFilter = QStringLiteral("Data Files (*.qnd);;All Files (*)");
const QString kSaveFilter = QStringLiteral("Data Files (*.qnd)");
const QString kDefaultSuffix = QStringLiteral("qnd");

quendra::DataFileContents contentsOf(const TSDIAppForm& w) {
    return quendra::measurementFileContents(w.setupOfControls(), w.Record);
}

void showStatus(StatusPanel* panel, const QString& text) {
    panel->setText(text);
    panel->repaint();  // reading or writing a large file takes a moment; show it at once
}

}  // namespace

void TSDIAppForm::FileNew1Execute() {
    if (!AskDataNotSaved()) return;
    JournalEmptied();
    MeasurementCleared();
}

void TSDIAppForm::FileOpen1Execute() {
    if (!AskDataNotSaved()) return;
    const QString path = quendra::dialogs().getOpenFileName(this, kOpenFilter, OpenDialogFileName);
    if (path.isEmpty()) return;
    OpenDialogFileName = path;
    OpenDataFile(path);
}

void TSDIAppForm::OpenDataFile(const QString& path) {
    if (Timer1->isActive() || Record.RunState != quendra::kStopped) BitBtn3Click();
    showStatus(Panel5, QStringLiteral("Loading"));
    quendra::LoadedDataFile file;
    try {
        // The whole file is read before anything changes, so a file that cannot be read, or is no
        // data file, leaves the parameters, the texts and the points as they were.
        file = quendra::readDataFile(path);
    } catch (const quendra::IoError& error) {
        Panel5->setText(QString());
        quendra::dialogs().showError(this, error.text());
        return;
    }
    const std::int64_t unreadable = file.unreadableLines;
    const std::int64_t firstUnreadable = file.firstUnreadableLine;
    MeasurementLoaded(path, std::move(file));
    JournalDiscard();
    if (unreadable > 0) quendra::dialogs().showError(this, quendra::unreadableLinesMessage(unreadable, firstUnreadable));
}

void TSDIAppForm::FileSave1Execute() { SaveWithDialog(); }

void TSDIAppForm::FileExit1Execute() {
    // Closing asks about unsaved points, as the window's close box does.
    close();
}

TSDIAppForm::SaveOutcome TSDIAppForm::SaveWithDialog() {
    const QString path =
        quendra::dialogs().getSaveFileName(this, kSaveFilter, kDefaultSuffix, SaveDialogFileName, true);
    if (path.isEmpty()) return SaveOutcome::Cancelled;
    SaveDialogFileName = path;

    const QString kept = Panel5->text();
    showStatus(Panel5, QStringLiteral("Saving"));
    try {
        quendra::writeDataFile(path, contentsOf(*this));
        // The samples travel in a file of their own beside the data file, which stays as it was.
        if (peaksWindow) peaksWindow->saveSamplesOf(path);
    } catch (const quendra::IoError& error) {
        Panel5->setText(kept);
        quendra::dialogs().showError(this, error.text());
        return SaveOutcome::Failed;
    }
    Panel5->setText(kept);
    MeasurementSaved(path);
    JournalSaved();
    return SaveOutcome::Written;
}

bool TSDIAppForm::HasUnsavedPoints() const { return !DataSaved && Record.PointCount > 0; }

bool TSDIAppForm::AskDataNotSaved() {
    if (!HasUnsavedPoints()) return true;
    switch (quendra::dialogs().askYesNoCancel(this, QStringLiteral("Data not saved. Save?"))) {
        case quendra::OperatorDialogs::Yes:
            // A cancelled save dialog lets the command go on unsaved; only a failed write stops it.
            return SaveWithDialog() != SaveOutcome::Failed;
        case quendra::OperatorDialogs::No:
            JournalDiscard();
            return true;  // the operator gives the unsaved points up
        case quendra::OperatorDialogs::Cancel:
            break;
    }
    return false;
}

void TSDIAppForm::PointStored() {
    if (DataSaved) {
        DataSaved = false;
        ShowFileCaption();
    }
    // After New during a run the points belong to the run again.
    if (Panel3->text().isEmpty()) Panel3->setText(QStringLiteral("Run time: ") + Record.StartText);
}

void TSDIAppForm::MeasurementSaved(const QString& path) {
    DataSaved = true;
    DataFileName = path;
    ShowFileCaption();
}

void TSDIAppForm::MeasurementCleared() {
    Record.PointCount = 0;
    Record.PointTimes.clear();
    Record.PointValues.clear();
    DataSaved = false;
    DataFileName.clear();
    if (peaksWindow) peaksWindow->setSamples({});
    DrawGraph();
    ShowFileCaption();
    Panel3->setText(QString());
}

void TSDIAppForm::MeasurementLoaded(const QString& path, quendra::LoadedDataFile file) {
    ApplyFileSettings(file);

    // The axes of the file give the unit its values were written in, and the period their spacing.
    XYFactors();
    std::vector<double> values = std::move(file.values);
    for (double& value : values) value *= Record.YUnitFactor;
    Record.replacePoints(std::move(values));

    Panel5->setText(QString());
    DrawGraph();
    const QString hint = QStringLiteral("Start of measurement: ") + Record.StartText;
    BitBtn1->setToolTip(hint);
    BitBtn1->setStatusTip(hint);
    Panel3->setText(QStringLiteral("Run time: ") + Record.StartText);
    // The file holds every point now in memory.
    MeasurementSaved(path);
    if (peaksWindow) {
        try {
            peaksWindow->openSamplesOf(path);
        } catch (const quendra::IoError& error) {
            quendra::dialogs().showError(this, error.text());
        }
    }
}

void TSDIAppForm::ShowFileCaption() {
    SetCaption(DataFileName);
    if (!DataFileName.isEmpty() && HasUnsavedPoints()) setWindowTitle(windowTitle() + u'*');
}

quendra::DataFileContents TSDIAppForm::FileContents() const { return contentsOf(*this); }

void TSDIAppForm::ApplyFileSettings(const quendra::LoadedDataFile& file) {
    // Setting a control runs its change handler, as typing the value would.
    quendra::MeasurementSetup setup = setupOfControls();
    quendra::applyDataFile(file, setup, Record.StartText);
    showSetup(setup);
    SetPeriod();
}
