#include "data_text_model.h"

#include <limits>

namespace quendra {

void DataTextModel::setTable(const DataTableColumns& columns, const DataTableSource& source) {
    beginResetModel();
    lines_.emplace(columns, source);
    edited_.clear();
    endResetModel();
}

int DataTextModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !lines_) return 0;
    // A measurement holds far fewer points than a view can count.
    return static_cast<int>(std::min<std::size_t>(lines_->lineCount(), std::numeric_limits<int>::max()));
}

QVariant DataTextModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !lines_ || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (const auto edited = edited_.find(row); edited != edited_.end()) return edited->second;
    return lines_->line(row);
}

bool DataTextModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !lines_ || role != Qt::EditRole) return false;
    edited_[static_cast<std::size_t>(index.row())] = value.toString();
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags DataTextModel::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

void DataTextModel::appendLine(std::string& out, std::size_t row) const {
    if (const auto edited = edited_.find(row); edited != edited_.end()) {
        const QByteArray bytes = edited->second.toUtf8();
        out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    } else {
        lines_->appendLine(out, row);
    }
}

std::optional<std::string> DataTextModel::text(std::string_view lineEnd, bool endAfterLast,
                                               const LineProgress& progress, std::size_t step) const {
    std::string out;
    if (!lines_) return out;
    const auto append = [this](std::string& to, std::size_t row) { appendLine(to, row); };
    if (!appendTableText(out, static_cast<std::size_t>(rowCount()), append, lineEnd, endAfterLast, progress, step))
        return std::nullopt;
    return out;
}

}  // namespace quendra
