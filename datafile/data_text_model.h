#pragma once

#include "datafile/data_table.h"

#include <QAbstractListModel>

#include <optional>
#include <string>
#include <unordered_map>

namespace quendra {

/// The lines of the data text as a list model: each line is formatted when a view asks for it,
/// so the memory does not grow with the table. A line the operator edited keeps the edited text
/// until the table is set again; copying and writing take the lines as they then stand.
class DataTextModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    /// Shows a new table (edits are dropped). `source.values` must outlive the table's use.
    void setTable(const DataTableColumns& columns, const DataTableSource& source);
    const DataTableLines& lines() const { return *lines_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// Appends line `row` as it stands (edited or generated), UTF-8, without a line end.
    void appendLine(std::string& out, std::size_t row) const;
    /// The whole text as it stands: lines joined by `lineEnd`, ended by one too when
    /// `endAfterLast`; std::nullopt when `progress` (asked every `step` lines) cancelled.
    std::optional<std::string> text(std::string_view lineEnd, bool endAfterLast, const LineProgress& progress = {},
                                    std::size_t step = 65536) const;

private:
    std::optional<DataTableLines> lines_;
    std::unordered_map<std::size_t, QString> edited_;
};

}  // namespace quendra
