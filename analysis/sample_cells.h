// The cells of the Peaks window in which the operator edits samples: the sequence table, and the
// columns of the result table that set a row's type, dilution and exclusion.
#pragma once

#include "analysis/peaks_session.h"

#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <set>
#include <vector>

class QTableWidget;

namespace quendra {

/// Item delegate of an editable table: a list of the sample types in the type columns, a text
/// field elsewhere; it counts the editors open, so that the table is not rewritten under one.
class SampleCellDelegate : public QStyledItemDelegate {
public:
    SampleCellDelegate(QObject* parent, std::set<int> typeColumns);
    int open() const { return open_; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::set<int> typeColumns_;
    mutable int open_ = 0;
};

/// Columns of the sequence table.
enum SequenceColumn : int {
    kSequenceName,
    kSequenceConcentration,
    kSequenceReplicates,
    kSequenceType,
    kSequenceDilution,
    kSequencePause,  ///< a check box: the run pauses before the line, for a manual sample change
    kSequenceComment,
    kSequenceColumns
};
QStringList sequenceHeaders();

/// Shows `sequence` in `table`, one line per entry; a line without a type shows the type its
/// concentration gives it.
void showSequenceCells(QTableWidget& table, const std::vector<SequenceEntry>& sequence);

/// What the operator typed into a table: the value, or why it cannot be taken.
template <typename T>
struct TypedCells {
    T value{};
    QString problem;  ///< empty when the cells could be read
};

/// The sequence as typed; lines without name, concentration and replicates are passed over. A type
/// that is shown as `shown`'s line at the same place would show it stays as it was (untyped lines
/// keep following their concentration).
TypedCells<std::vector<SequenceEntry>> readSequenceCells(const QTableWidget& table,
                                                         const std::vector<SequenceEntry>& shown);

/// The columns after the peak table's that edit a row's sample: "Type", "Dilution", "Excluded
/// because" (a reason excludes the injection from statistics and fit; no reason: it counts).
inline constexpr int kRowEditColumns = 3;
QStringList rowEditHeaders();

/// Fills the row-edit columns, which begin at `first`, of every row of the result table from the
/// session's samples, and makes them editable.
void showRowEditCells(QTableWidget& table, int first, const PeaksSession& session);

/// Widens each column of `table` whose heading would be cut to the width the heading needs.
void fitHeaderTexts(QTableWidget& table);

/// The sample of result row `row` as typed in the sample and concentration columns and the
/// row-edit columns from `first`; `current` is the row's sample in force.
TypedCells<SampleRow> readRowCells(const QTableWidget& table, int row, int nameColumn, int concentrationColumn,
                                   int first, const SampleRow& current);

}  // namespace quendra
