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

QString selectedUnit(const QComboBox* list) { return list->currentIndex() < 0 ? QString() : list->currentText(); }

void selectEntry(QComboBox* list, const QString& text) {
    const int index = list->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index >= 0) list->setCurrentIndex(index);
}

quendra::DataFileContents contentsOf(const TSDIAppForm& w) {
    quendra::DataFileContents c;
    quendra::DataFileSetup& s = c.setup;
    s.dateTime = w.Record.StartText;
    s.period = w.Edit6->text();
    s.periodUnits = selectedUnit(w.ComboBox3);
    s.damping = w.Edit7->text();
    s.dampingUnits = selectedUnit(w.ComboBox4);
    s.zero = w.Edit8->text();
    s.cycleTime = w.Edit10->text();
    s.yMin = w.Edit2->text();
    s.yMax = w.Edit3->text();
    s.yUnits = selectedUnit(w.ComboBox1);
    s.xMin = w.Edit4->text();
    s.xMax = w.Edit5->text();
    s.xUnits = selectedUnit(w.ComboBox2);
    s.current = w.CurrentEdit->text();
    s.showCurrent = w.ShowCurrent->isChecked();
    s.electrodes = w.Electrodes->value();
    s.usingPump = w.UsingPump->isChecked();
    s.showPump = w.ShowPump->isChecked();
    s.pump = w.PumpEdit->text();
    s.usingValves = w.UsingValves->isChecked();
    s.showValves = w.ShowValves->isChecked();
    c.valveLines = TSDIAppForm::MemoLines(w.Memo2);
    c.infoLines = TSDIAppForm::MemoLines(w.Memo1);
    const auto count = static_cast<std::size_t>(std::max(0, w.Record.PointCount));
    c.values = std::span<const double>(w.Record.PointValues.data(), std::min(count, w.Record.PointValues.size()));
    c.unitFactor = w.Record.YUnitFactor;
    c.decimals = w.Record.SignalDecimals + 2;
    return c;
}

// Setting a control runs its change handler, as typing the value would.
void applySetupLine(TSDIAppForm& w, const quendra::SetupLine& line) {
    using quendra::SetupKey;
    switch (line.key) {
        case SetupKey::DateTime: w.Record.StartText = line.value; break;
        case SetupKey::Period: w.Edit6->setText(line.value); break;
        case SetupKey::PeriodUnits: selectEntry(w.ComboBox3, line.value); break;
        case SetupKey::Damping: w.Edit7->setText(line.value); break;
        case SetupKey::DampingUnits: selectEntry(w.ComboBox4, line.value); break;
        case SetupKey::CycleTime: w.Edit10->setText(line.value); break;
        case SetupKey::Zero: w.Edit8->setText(line.value); break;
        case SetupKey::YMin: w.Edit2->setText(line.value); break;
        case SetupKey::YMax: w.Edit3->setText(line.value); break;
        case SetupKey::YUnits: selectEntry(w.ComboBox1, line.value); break;
        case SetupKey::XMin: w.Edit4->setText(line.value); break;
        case SetupKey::XMax: w.Edit5->setText(line.value); break;
        case SetupKey::XUnits: selectEntry(w.ComboBox2, line.value); break;
        case SetupKey::Current: w.CurrentEdit->setText(line.value); break;
        case SetupKey::ShowCurrent: w.ShowCurrent->setChecked(line.ticked); break;
        case SetupKey::Electrodes: {
            long long count = 0;
            if (quendra::parseWholeNumber(line.value.toStdString(), count) && count >= 2 && count <= 4)
                w.Electrodes->setValue(static_cast<int>(count));
            break;
        }
        case SetupKey::UsingPump: w.UsingPump->setChecked(line.ticked); break;
        case SetupKey::ShowPump: w.ShowPump->setChecked(line.ticked); break;
        case SetupKey::Pump: w.PumpEdit->setText(line.value); break;
        case SetupKey::UsingValves: w.UsingValves->setChecked(line.ticked); break;
        case SetupKey::ShowValves: w.ShowValves->setChecked(line.ticked); break;
    }
}

void showStatus(StatusPanel* panel, const QString& text) {
    panel->setText(text);
    panel->repaint();  // reading or writing a large file takes a moment; show it at once
}

}  // namespace

void TSDIAppForm::FileNew1Execute() {
    if (!AskDataNotSaved()) return;
    MeasurementCleared();
}

void TSDIAppForm::FileOpen1Execute() {
    if (!AskDataNotSaved()) return;
    const QString path = quendra::dialogs().getOpenFileName(this, kOpenFilter, OpenDialogFileName);
    if (path.isEmpty()) return;
    OpenDialogFileName = path;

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
    for (const quendra::SetupLine& line : file.setup) applySetupLine(*this, line);
    SetPeriod();
    Memo1->setPlainText(file.infoLines.join(u'\n'));
    Memo2->setPlainText(file.valveLines.join(u'\n'));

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
