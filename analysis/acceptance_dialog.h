// The acceptance criteria of a measurement's method, edited in a dialog of the Peaks window.

#pragma once

#include "analysis/acceptance.h"

#include <QDialog>

#include <array>
#include <optional>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace quendra {

/// The texts of the criteria as typed, in the order of AcceptanceDialog's fields; an empty text is
/// a criterion that is not checked.
struct CriteriaTexts {
    QString nernstSlopeMin, nernstSlopeMax, slopeMin, slopeMax, minRSquared, maxRsdPercent, qcRecoveryLow,
        qcRecoveryHigh, maxBlank;
};

/// Criteria read from typed texts: the criteria, or the first problem ("Minimum r² must not be above
/// 1") with the indexes of the fields that hold it (0 to 8, in CriteriaTexts' order; both ends of a
/// range whose low end is not below its high end).
struct ReadCriteria {
    std::optional<AcceptanceCriteria> criteria;
    QString problem;
    std::vector<int> fields;
};
ReadCriteria readCriteriaTexts(const CriteriaTexts& texts);

/// A dialog of the criteria: a pair of edits for each range, one edit for each limit, checked as
/// they are typed (a number, "." or "," as the decimal separator; a low below its high; r² from 0
/// to 1; RSD and recovery not negative). A field that cannot be taken turns red and the reason
/// stands below; OK is refused until every field can be taken.
class AcceptanceDialog : public QDialog {
    Q_OBJECT
public:
    /// `unit` is the concentration unit of the maximum blank.
    AcceptanceDialog(QWidget* parent, const AcceptanceCriteria& criteria, const QString& unit);

    /// The criteria typed; none while a field cannot be taken.
    std::optional<AcceptanceCriteria> criteria() const;

    QLineEdit* nernstSlopeMinEdit = nullptr;
    QLineEdit* nernstSlopeMaxEdit = nullptr;
    QLineEdit* slopeMinEdit = nullptr;
    QLineEdit* slopeMaxEdit = nullptr;
    QLineEdit* minRSquaredEdit = nullptr;
    QLineEdit* maxRsdEdit = nullptr;
    QLineEdit* qcRecoveryLowEdit = nullptr;
    QLineEdit* qcRecoveryHighEdit = nullptr;
    QLineEdit* maxBlankEdit = nullptr;
    QLabel* problemLabel = nullptr;
    QDialogButtonBox* buttons = nullptr;

private:
    std::array<QLineEdit*, 9> edits() const;
    CriteriaTexts texts() const;
    void check();
};

}  // namespace quendra
