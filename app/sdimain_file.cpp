// File commands of the main window: New, Open, Save, Save As, Exit and the unsaved-data prompt.
// The data file format lives in datafile/data_file.h; this glue only moves texts between the
// controls and the file.
#include "app/sdimain.h"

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

#include <algorithm>

namespace {

const QString kOpenFilter = QStringLiteral("Data Files (*.qnd);;All Files (*)");
const QString kSaveFilter = QStringLiteral("Data Files (*.qnd)");
const QString kDefaultSuffix = QStringLiteral("qnd");

quendra::DataFileContents contentsOf(const TSDIAppForm& w) {
    quendra::DataFileContents c;
    const quendra::MeasurementSetup setup = w.setupOfControls();
    c.setup = quendra::dataFileSetup(setup, w.Record.StartText);
    c.valveLines = setup.valveLines;
    c.infoLines = setup.infoLines;
    const auto count = static_cast<std::size_t>(std::max(0, w.Record.PointCount));
    c.values = std::span<const double>(w.Record.PointValues.data(), std::min(count, w.Record.PointValues.size()));
    c.unitFactor = w.Record.YUnitFactor;
    c.decimals = w.Record.SignalDecimals + 2;
    return c;
}

void showStatus(StatusPanel* panel, const QString& text) {
    panel->setText(text);
    panel->repaint();  // reading or writing a large file takes a moment; show it at once
}

}  // namespace

void TSDIAppForm::FileNew1Execute() {
    if (!AskDataNotSaved()) return;
    Record.PointCount = 0;
    Record.PointTimes.clear();
    Record.PointValues.clear();
    DataSaved = false;
    DataFileName.clear();
    DrawGraph();
    SetCaption(QString());
    Panel3->setText(QString());
}

void TSDIAppForm::FileOpen1Execute() {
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
        // The whole file is read before anything changes, so a file that cannot be read leaves the
        // parameters, the texts and the points as they were.
        file = quendra::readDataFile(path);
    } catch (const quendra::IoError& error) {
        Panel5->setText(QString());
        quendra::dialogs().showError(this, error.text());
        return;
    }

    // Setting a control runs its change handler, as typing the value would.
    quendra::MeasurementSetup setup = setupOfControls();
    quendra::applyDataFile(file, setup, Record.StartText);
    showSetup(setup);
    SetPeriod();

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
    DataFileName = path;
    SetCaption(path);
}

void TSDIAppForm::FileSave1Execute() { SaveWithDialog(); }

void TSDIAppForm::FileExit1Execute() {
    if (AskDataNotSaved()) close();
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
    } catch (const quendra::IoError& error) {
        Panel5->setText(kept);
        quendra::dialogs().showError(this, error.text());
        return SaveOutcome::Failed;
    }
    DataSaved = true;
    Panel5->setText(kept);
    DataFileName = path;
    SetCaption(path);
    return SaveOutcome::Written;
}

bool TSDIAppForm::AskDataNotSaved() {
    if (DataSaved) return true;
    switch (quendra::dialogs().askYesNoCancel(this, QStringLiteral("Data not saved. Save?"))) {
        case quendra::OperatorDialogs::Yes:
            // A cancelled save dialog lets the command go on unsaved; only a failed write stops it.
            return SaveWithDialog() != SaveOutcome::Failed;
        case quendra::OperatorDialogs::No:
            return true;
        case quendra::OperatorDialogs::Cancel:
            break;
    }
    return false;
}
