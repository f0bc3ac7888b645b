// The Peaks window's part in letting the sequence drive the day: QC checks written into the
// sequence by a rule, the run's stop at the end of the sequence, and a batch of measurements
// reprocessed with the method in hand.
#include "analysis/edit_history_view.h"
#include "analysis/method_reprocessing.h"
#include "analysis/opened_measurement.h"
#include "analysis/peaks_window.h"
#include "analysis/sequence_rules.h"
#include "base/io_error.h"
#include "dialogs/operator_dialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace quendra {

void PeaksWindow::addDayControls(QWidget* box, QBoxLayout* row, QWidget* settingsBox, QGridLayout* grid, int gridRow) {
    auto* label = new QLabel(tr("QC every"), box);
    qcEverySpin_ = new QSpinBox(box);
    qcEverySpin_->setObjectName(QStringLiteral("qcEverySpin"));
    // Zero is the minimum, so the special text "none" is shown in its place. onQcRuleClicked
    // accepts zero too, and then needs no check line to repeat.
    qcEverySpin_->setRange(0, static_cast<int>(kMaxReplicates));
    qcEverySpin_->setSpecialValueText(tr("none"));
    qcEverySpin_->setValue(5);
    label->setBuddy(qcEverySpin_);
    qcEverySpin_->setSuffix(tr(" samples"));
    qcRuleButton_ = new QPushButton(tr("&Insert QC"), box);
    qcRuleButton_->setObjectName(QStringLiteral("qcRuleButton"));
    qcRuleButton_->setToolTip(
        tr("Write the first QC check line of the sequence after every so many samples, and after the last ones"));
    stopAtEndCheck_ = new QCheckBox(tr("S&top at the end of the sequence"), settingsBox);
    stopAtEndCheck_->setObjectName(QStringLiteral("stopAtEndCheck"));
    stopAtEndCheck_->setToolTip(tr("Run stops, with its stop sequence, when the sequence's last cycle ends"));
    row->addWidget(label);
    row->addWidget(qcEverySpin_);
    row->addWidget(qcRuleButton_);
    grid->addWidget(stopAtEndCheck_, gridRow, 4, 1, 4);
    connect(qcRuleButton_, &QPushButton::clicked, this, &PeaksWindow::onQcRuleClicked);
}

void PeaksWindow::addReprocessButton(QWidget* parent, QBoxLayout* buttons) {
    applyMethodButton_ = new QPushButton(tr("Apply &method to files..."), parent);
    applyMethodButton_->setObjectName(QStringLiteral("applyMethodButton"));
    applyMethodButton_->setToolTip(
        tr("Save this method with other measurements, each change recorded in their edit history"));
    // Index 1 places the button after the row's first one, so that one has to be in the layout
    // before this is called.
    buttons->insertWidget(1, applyMethodButton_);
    connect(applyMethodButton_, &QPushButton::clicked, this, &PeaksWindow::onApplyMethodClicked);
}

// The tick can outlive the sequence it was set for, so the planned cycles are tested as well: with
// none planned, a ticked box stops nothing.
bool PeaksWindow::stopsAtSequenceEnd() const { return stopAtEndCheck_->isChecked() && sequenceCycles() > 0; }

std::int64_t PeaksWindow::sequenceCycles() const {
    std::int64_t cycles = 0;
    // Lines with 1, 3 and 2 replicates plan 6 cycles; an empty sequence plans 0.
    for (const SequenceEntry& e : session_.samples().sequence) cycles += e.replicates;
    return cycles;
}

// Call this after the session has taken the new sequence, with `hadOne` telling whether there was
// one before. Changes to an existing sequence then leave the operator's tick alone, while passing
// false, as loading a sequence file does, ticks the box for whatever non-empty sequence is now
// there.
void PeaksWindow::followSequence(bool hadOne) {
    // A sequence that arrives is what the day runs to its end; the operator may untick it.
    if (!hadOne && !session_.samples().sequence.empty()) stopAtEndCheck_->setChecked(true);
}

void PeaksWindow::onQcRuleClicked() {
    const std::vector<SequenceEntry>& sequence = session_.samples().sequence;
    QcRule rule;
    rule.every = qcEverySpin_->value();
    // The check of the rule already in the lines is the fallback, so the interval can be changed
    // even when the QC lines left are all ones the rule wrote.
    if (const std::optional<QcRule> kept = qcRuleOf(sequence)) rule.check = kept->check;
    // Lines written by the rule are passed over, so a QC check line entered separately takes
    // precedence over the kept one.
    const auto check = std::find_if(sequence.begin(), sequence.end(), [](const SequenceEntry& e) {
        return e.type == SampleType::QcCheck && !writtenByQcRule(e);
    });
    if (check != sequence.end()) {
        rule.check = *check;
    } else if (rule.check.name.isEmpty() && rule.every > 0) {
        dialogs().showError(this, tr("The sequence has no QC check line to repeat: add one with its "
                                     "nominal concentration, of type QC check."));
        return;
    }
    const std::vector<SequenceEntry> ruled = applyQcRule(sequence, rule);
    // An unchanged sequence ends here, so pressing the button again with the same rule does not
    // mark the measurement as edited. The comparison has to come before setSequence, because
    // `sequence` refers to the session's own lines.
    if (ruled == sequence) return;
    session_.setSequence(ruled);
    showSequence();
    historyTable_->showHistory(session_.samples().history);
    emit samplesEdited();
}

void PeaksWindow::onApplyMethodClicked() {
    const QStringList paths = dialogs().getOpenFileNames(this, tr("Data Files (*.qnd);;All Files (*)"), dataFile_);
    if (paths.isEmpty()) return;
    // Taken once before the loop, so each chosen file is given the same method.
    const AnalysisMethod method = session_.settings().method();
    QStringList told;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        // The measurement in hand keeps its method with its own Save, edits and all.
        if (!dataFile_.isEmpty() && QFileInfo(path) == QFileInfo(dataFile_)) {
            // QFileInfo compares the files referred to, not the spelling of the paths, so another
            // way of writing the same path is caught too.
            told << tr("%1: the measurement in hand; saving it keeps its method").arg(name);
            continue;
        }
        try {
            // Opening and saving sit in a try block inside the loop: an IoError costs only the
            // file it concerns, and the remaining ones are still processed.
            const OpenedMeasurement m = openMeasurement(path);
            if (!m.samples.problems.empty()) {
                told << tr("%1: not changed: its samples file holds lines that cannot be used, which "
                           "saving would drop")
                            .arg(name);
                continue;
            }
            // Told before saving, so what opening found about the record is reported even if the
            // save then fails or finds nothing to change.
            for (const QString& line : m.samples.record.lines()) told << name + QStringLiteral(": ") + line;
            const std::int64_t records = saveMethodInto(m, method, editor_);
            // A count of 0 means nothing had to change, 1 gives "1 change" and 3 gives "3
            // changes". Passing both texts to one arg() call keeps a "%2" within a file name from
            // being taken for a placeholder.
            told << (records == 0 ? tr("%1: keeps this method already").arg(name)
                                  : tr("%1: method saved, %2 recorded in its edit history")
                                        .arg(name, records == 1 ? tr("1 change") : tr("%1 changes").arg(records)));
        } catch (const IoError& error) {
            told << name + QStringLiteral(": ") + error.text();
        }
    }
    dialogs().showNotice(this, told.join(u'\n'));
}

}  // namespace quendra
