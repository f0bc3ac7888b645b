// The Peaks window's sequence files, and the line that tells the operator what to present while
// a run goes on.
#include "analysis/analysis_method.h"
#include "analysis/peaks_window.h"
#include "analysis/run_samples.h"
#include "analysis/sequence_file.h"
#include "base/atomic_file.h"
#include "base/io_error.h"
#include "dialogs/operator_dialogs.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace quendra {

namespace {

/// The sequence files' filter of the file dialogs, in the operator's language.
QString sequenceFilter() {
    return QCoreApplication::translate("quendra::PeaksWindow", "Sequence files (*.%1);;All files (*)")
        .arg(kSequenceFileSuffix);
}

}  // namespace

void PeaksWindow::addSequenceFileButtons(QWidget* box, QBoxLayout* buttons) {
    saveSequenceButton_ = new QPushButton(tr("Sa&ve sequence..."), box);
    saveSequenceButton_->setObjectName(QStringLiteral("saveSequenceButton"));
    saveSequenceButton_->setToolTip(tr("Save the sequence, its unit and the method to a file of its own"));
    loadSequenceButton_ = new QPushButton(tr("Loa&d sequence..."), box);
    loadSequenceButton_->setObjectName(QStringLiteral("loadSequenceButton"));
    loadSequenceButton_->setToolTip(tr("Take the sequence of a sequence file"));
    buttons->addWidget(saveSequenceButton_);
    buttons->addWidget(loadSequenceButton_);
    connect(saveSequenceButton_, &QPushButton::clicked, this, &PeaksWindow::onSaveSequenceClicked);
    connect(loadSequenceButton_, &QPushButton::clicked, this, &PeaksWindow::onLoadSequenceClicked);
}

void PeaksWindow::onSaveSequenceClicked() {
    const QString path =
        dialogs().getSaveFileName(this, sequenceFilter(), kSequenceFileSuffix, sequenceFileName_, true);
    if (path.isEmpty()) return;
    sequenceFileName_ = path;
    try {
        writeFileAtomically(path, encodeSequenceFile(session_.samples()));
    } catch (const IoError& error) {
        dialogs().showError(this, fileErrorText(path, error));
    }
}

void PeaksWindow::onLoadSequenceClicked() {
    const QString path = dialogs().getOpenFileName(this, sequenceFilter(), sequenceFileName_);
    if (path.isEmpty()) return;
    sequenceFileName_ = path;
    std::vector<SampleFileProblem> problems;
    SampleTable file;
    try {
        file = readSequenceFile(path, &problems);
    } catch (const IoError& error) {
        dialogs().showError(this, path + QStringLiteral(": ") + error.text());
        return;
    }
    // A sequence that drives a day's runs is taken whole or not at all, as quendra-cli run takes it.
    if (!problems.empty()) {
        dialogs().showError(this, sampleFileProblemText(path, problems, true) + tr("\nThe sequence was not loaded."));
        return;
    }
    const SampleTable& now = session_.samples();
    const QString name = QFileInfo(path).fileName();
    if (!now.sequence.empty() && now.sequence != file.sequence &&
        dialogs().askYesNo(this, tr("Replace the %1 line(s) of the sequence with the %2 of %3?")
                                     .arg(now.sequence.size())
                                     .arg(file.sequence.size())
                                     .arg(name)) != OperatorDialogs::Yes)
        return;
    const bool takeMethod =
        file.method && file.method != now.method &&
        dialogs().askYesNo(this, tr("%1 also holds a method (%2) other than this measurement's (%3). "
                                    "Evaluate the measurement by it?")
                                     .arg(name, methodName(file.method->calibration),
                                          methodName(session_.settings().calibration))) == OperatorDialogs::Yes;
    // Rows that still hold what the old sequence gave them follow the new one; rows typed after
    // the run keep what was typed.
    const std::int64_t cycles = session_.results().empty() ? 0 : session_.results().back().cycle + 1;
    const std::vector<FollowingRow> following = rowsFollowingSequence(now, file.sequence, cycles);
    const bool changed = file.sequence != now.sequence || (!file.unit.isEmpty() && file.unit != now.unit);
    session_.setSequence(file.sequence);
    // A sequence loaded from its file is the day's: the run ends with it unless told otherwise.
    followSequence(false);
    if (!file.unit.isEmpty()) session_.setUnit(file.unit);
    // Both in the order of their cycles: one walk through each.
    const std::vector<PeakResult>& results = session_.results();
    std::size_t i = 0;
    for (const FollowingRow& row : following) {
        while (i < results.size() && results[i].cycle < row.cycle) ++i;
        if (i < results.size() && results[i].cycle == row.cycle) session_.setRow(i, row.sample);
    }
    showSequence();
    if (takeMethod) {
        PeaksSettings s = session_.settings();
        s.setMethod(*file.method);
        if (changeMethod(s)) return;  // shown and marked unsaved there
    }
    showSettings(session_.settings());
    showTable();
    if (changed) emit samplesEdited();
}

// The label starts hidden and is returned for the caller to place. It must exist before
// showRunSample, which uses the pointer unchecked.
QLabel* PeaksWindow::buildRunSampleLabel() {
    runSampleLabel_ = new QLabel(this);
    runSampleLabel_->setObjectName(QStringLiteral("runSampleLabel"));
    runSampleLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    runSampleLabel_->hide();
    return runSampleLabel_;
}

// The number of values recorded so far is also the zero-based index of the next one: after 600
// values, point 600 is due. An empty text, as when no run is going on, hides the label.
void PeaksWindow::showRunSample(const MeasurementView& view) {
    const QString text = view.running ? runSamplesText(session_.samples(),
                                                       cycleOfNextPoint(static_cast<std::int64_t>(view.values.size()),
                                                                        view.period, view.cycleTime))
                                      : QString();
    // Equal text is not set again, so repeated calls within a cycle leave a mouse selection alone.
    if (runSampleLabel_->text() != text) runSampleLabel_->setText(text);
    runSampleLabel_->setVisible(!text.isEmpty());
}

}  // namespace quendra
