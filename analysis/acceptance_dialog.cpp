/*
 * Turns nine typed texts into acceptance criteria, in a modal dialog that the Peaks window opens.
 * Each change of a text runs check, which reads all fields anew through readCriteriaTexts, marks
 * those at fault and enables OK only when criteria came out. The accepted dialog reads its texts
 * once more by the same function, so the result obeys the rules that enabled OK. Texts, edits and
 * problem indexes are matched by position alone and must keep one common order.
 */
#include "analysis/acceptance_dialog.h"

#include "analysis/number_text.h"
#include "analysis/peaks_window.h"
#include "analysis/sample_table.h"
#include "dialogs/operator_dialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quendra {

namespace {

// The 4 digits of criterionNumber would not do here: 0.99951 would appear as 0.9995, and accepting
// the untouched dialog would store the rounded value.
QString criterionText(const std::optional<double>& value) {
    return value ? QString::fromStdString(shortestText(*value)) : QString();
}

}  // namespace

// Works in two stages: first every text is read as a number, then criteriaProblem compares the
// numbers with each other. The second stage runs only when all texts were readable, because a
// criterion that could not be read would make the comparison meaningless.
ReadCriteria readCriteriaTexts(const CriteriaTexts& t) {
    ReadCriteria read;
    AcceptanceCriteria c;
    int field = 0;
    // Each text in the order of the fields: the first that cannot be taken is named.
    const auto number = [&](const QString& text, const QString& what, std::optional<double>& into) {
        const ConcentrationText n = readConcentration(text);
        if (!n.readable && read.problem.isEmpty()) {
            read.problem = QStringLiteral("%1: \"%2\" is not a number").arg(what, text.trimmed());
            read.fields = {field};
        }
        // Assigned even when nothing was typed: `c` starts with default limits such as 55 for the
        // lowest Nernstian slope, and an emptied field must not bring them back.
        into = n.value;
        // Counts every call, readable or not, so the calls below have to follow the order of
        // CriteriaTexts. Otherwise the wrong edit would turn red.
        ++field;
    };
    const QString nernst = QStringLiteral("Nernstian slope × z");
    const QString slope = QStringLiteral("Slope");
    const QString recovery = QStringLiteral("QC recovery");
    number(t.nernstSlopeMin, nernst, c.nernstSlopeMin);
    number(t.nernstSlopeMax, nernst, c.nernstSlopeMax);
    number(t.slopeMin, slope, c.slopeMin);
    number(t.slopeMax, slope, c.slopeMax);
    number(t.minRSquared, QStringLiteral("Minimum r²"), c.minRSquared);
    number(t.maxRsdPercent, QStringLiteral("Maximum RSD"), c.maxRsdPercent);
    number(t.qcRecoveryLow, recovery, c.qcRecoveryLow);
    number(t.qcRecoveryHigh, recovery, c.qcRecoveryHigh);
    number(t.maxBlank, QStringLiteral("Maximum blank"), c.maxBlank);
    if (read.problem.isEmpty()) {
        CriteriaProblem found = criteriaProblem(c);
        read.problem = found.problem;
        // criteriaProblem numbers the criteria in the same order as the fields here, so its
        // indexes need no translation.
        read.fields = std::move(found.fields);
    }
    // Criteria are set only when there is no problem; check and onAcceptanceClicked take their
    // presence as the sign that every field is usable.
    if (read.problem.isEmpty()) read.criteria = c;
    return read;
}

AcceptanceDialog::AcceptanceDialog(QWidget* parent, const AcceptanceCriteria& criteria, const QString& unit)
    : QDialog(parent) {
    setObjectName(QStringLiteral("acceptanceDialog"));
    setWindowTitle(tr("Acceptance criteria"));
    const auto edit = [this](const char* name, const std::optional<double>& value) {
        auto* e = new QLineEdit(criterionText(value), this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(90);
        e->setPlaceholderText(tr("not checked"));
        return e;
    };
    nernstSlopeMinEdit = edit("nernstSlopeMinEdit", criteria.nernstSlopeMin);
    nernstSlopeMaxEdit = edit("nernstSlopeMaxEdit", criteria.nernstSlopeMax);
    slopeMinEdit = edit("slopeMinEdit", criteria.slopeMin);
    slopeMaxEdit = edit("slopeMaxEdit", criteria.slopeMax);
    minRSquaredEdit = edit("minRSquaredEdit", criteria.minRSquared);
    maxRsdEdit = edit("maxRsdEdit", criteria.maxRsdPercent);
    qcRecoveryLowEdit = edit("qcRecoveryLowEdit", criteria.qcRecoveryLow);
    qcRecoveryHighEdit = edit("qcRecoveryHighEdit", criteria.qcRecoveryHigh);
    maxBlankEdit = edit("maxBlankEdit", criteria.maxBlank);

    auto* grid = new QGridLayout;
    int row = 0;
    // Both helpers advance the shared `row`, so the order of the calls below is the order on
    // screen.
    const auto range = [&](const QString& label, QLineEdit* low, QLineEdit* high) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(low, row, 1);
        grid->addWidget(new QLabel(tr("to"), this), row, 2);
        grid->addWidget(high, row, 3);
        ++row;
    };
    const auto limit = [&](const QString& label, QLineEdit* value) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    };
    range(tr("Nernstian slope × z (mV per decade)"), nernstSlopeMinEdit, nernstSlopeMaxEdit);
    range(tr("Slope of the other models (response per unit)"), slopeMinEdit, slopeMaxEdit);
    limit(tr("Minimum r²"), minRSquaredEdit);
    limit(tr("Maximum replicate RSD (%)"), maxRsdEdit);
    range(tr("QC recovery (%)"), qcRecoveryLowEdit, qcRecoveryHighEdit);
    limit(tr("Maximum blank (%1)").arg(unit.isEmpty() ? tr("concentration unit") : unit), maxBlankEdit);

    problemLabel = new QLabel(this);
    problemLabel->setObjectName(QStringLiteral("acceptanceProblemLabel"));
    problemLabel->setStyleSheet(QStringLiteral("color: darkred"));
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("acceptanceButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("An empty field is not checked."), this));
    layout->addLayout(grid);
    layout->addWidget(problemLabel);
    layout->addWidget(buttons);
    // Connected once the label and the buttons exist, since check uses both. Filling the edits
    // above has therefore not triggered it, and the direct call below judges the initial texts and
    // sets the first state of OK.
    for (QLineEdit* e : edits()) connect(e, &QLineEdit::textChanged, this, &AcceptanceDialog::check);
    check();
}

// The position in this array is the field index that ReadCriteria reports.
std::array<QLineEdit*, 9> AcceptanceDialog::edits() const {
    return {nernstSlopeMinEdit, nernstSlopeMaxEdit, slopeMinEdit,       slopeMaxEdit, minRSquaredEdit,
            maxRsdEdit,         qcRecoveryLowEdit,  qcRecoveryHighEdit, maxBlankEdit};
}

// Filled by position, and all members are strings: two swapped entries would compile and exchange
// two criteria unnoticed.
CriteriaTexts AcceptanceDialog::texts() const {
    return {nernstSlopeMinEdit->text(), nernstSlopeMaxEdit->text(), slopeMinEdit->text(),
            slopeMaxEdit->text(),       minRSquaredEdit->text(),    maxRsdEdit->text(),
            qcRecoveryLowEdit->text(),  qcRecoveryHighEdit->text(), maxBlankEdit->text()};
}

std::optional<AcceptanceCriteria> AcceptanceDialog::criteria() const { return readCriteriaTexts(texts()).criteria; }

void AcceptanceDialog::check() {
    const ReadCriteria read = readCriteriaTexts(texts());
    const std::array<QLineEdit*, 9> all = edits();
    // All nine edits are styled on every pass, which also clears marks that no longer apply. With
    // 62 typed as the low and 55 as the high Nernstian slope, fields 0 and 1 turn red; correcting
    // either one clears both.
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i]->setStyleSheet(std::find(read.fields.begin(), read.fields.end(), static_cast<int>(i)) !=
                                      read.fields.end()
                                  ? QStringLiteral("background-color: #ffc8c8")
                                  : QString());
    problemLabel->setText(read.problem);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(read.criteria.has_value());
}

void PeaksWindow::addAcceptanceButton(QWidget* box, QGridLayout* grid, int row) {
    acceptanceButton_ = new QPushButton(tr("Acce&ptance criteria..."), box);
    acceptanceButton_->setObjectName(QStringLiteral("acceptanceButton"));
    grid->addWidget(acceptanceButton_, row, 0, 1, 4, Qt::AlignLeft);
    connect(acceptanceButton_, &QPushButton::clicked, this, &PeaksWindow::onAcceptanceClicked);
}

void PeaksWindow::onAcceptanceClicked() {
    AcceptanceDialog dialog(this, session_.settings().calibration.acceptance, session_.samples().unit);
    if (dialogs().execModal(dialog) != QDialog::Accepted) return;
    const std::optional<AcceptanceCriteria> criteria = dialog.criteria();
    if (!criteria) return;  // OK is refused while a field cannot be taken
    // Edits a copy in which only the acceptance criteria are replaced, so the rest of the method
    // reaches changeMethod as it was.
    PeaksSettings s = session_.settings();
    s.calibration.acceptance = *criteria;
    changeMethod(s);
}

}  // namespace quendra
