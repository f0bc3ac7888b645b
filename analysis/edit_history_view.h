// The edit history of the measurement in hand, as the Peaks window shows it: read only.
#pragma once

#include <QStringList>
#include <QTableWidget>

namespace quendra {

/// One row per record: time, operator, what changed, old and new value. Nothing in it can be
/// edited; a line of the history that is not a record shows as it is under "Change", and the rows
/// from the first line changed outside the program on are red.
class EditHistoryTable : public QTableWidget {
public:
    explicit EditHistoryTable(QWidget* parent = nullptr);
    /// Shows `lines` (the samples' history); nothing is done when they are the ones shown.
    void showHistory(const QStringList& lines);

private:
    QStringList shown_;
};

}  // namespace quendra
