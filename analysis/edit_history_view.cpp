#include "analysis/edit_history_view.h"

#include "analysis/edit_history.h"
#include "analysis/iso_time.h"
#include "analysis/sample_cells.h"

#include <QCoreApplication>
#include <QHeaderView>

namespace quendra {

EditHistoryTable::EditHistoryTable(QWidget* parent) : QTableWidget(0, 5, parent) {
    setObjectName(QStringLiteral("historyTable"));
    setAccessibleName(QCoreApplication::translate("quendra::EditHistoryTable", "Edit history"));
    setHorizontalHeaderLabels({QCoreApplication::translate("quendra::EditHistoryTable", "Time"),
                               QCoreApplication::translate("quendra::EditHistoryTable", "Operator"),
                               QCoreApplication::translate("quendra::EditHistoryTable", "Change"),
                               QCoreApplication::translate("quendra::EditHistoryTable", "Old value"),
                               QCoreApplication::translate("quendra::EditHistoryTable", "New value")});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    fitHeaderTexts(*this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

void EditHistoryTable::showHistory(const QStringList& lines) {
    if (lines == shown_) return;
    shown_ = lines;
    setRowCount(static_cast<int>(lines.size()));
    // From the first line changed outside the program on, the rows are red and say so.
    const std::optional<qsizetype> altered = firstAlteredHistoryLine(lines);
    for (int r = 0; r < rowCount(); ++r) {
        const QString& line = lines[r];
        const std::optional<EditRecord> record = parseEditRecordLine(line);
        const QStringList cells = record ? QStringList{readableTimeWithOffset(record->time), record->operatorName,
                                                       record->what, record->oldValue, record->newValue}
                                         : QStringList{{}, {}, historyLineText(line), {}, {}};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (altered && r >= *altered) {
                item->setForeground(Qt::darkRed);
                item->setToolTip(alteredHistoryNote(*altered));
            }
            setItem(r, c, item);
        }
    }
    if (rowCount() > 0) scrollToBottom();
}

}  // namespace quendra
