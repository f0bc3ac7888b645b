#include "analysis/sample_cells.h"

#include "analysis/number_text.h"
#include "base/numbers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <array>

namespace quendra {

namespace {

constexpr std::array kTypes = {SampleType::Standard, SampleType::Unknown, SampleType::Blank, SampleType::QcCheck,
                               SampleType::Skip};

QString numberText(double v) { return QString::fromStdString(shortestText(v)); }

QString cellText(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    return item ? item->text().trimmed() : QString();
}

/// Sets a cell's text, creating its item; `editable` as given.
QTableWidgetItem* setCell(QTableWidget& table, int row, int column, const QString& text, bool editable = true) {
    QTableWidgetItem* item = table.item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        table.setItem(row, column, item);
    }
    if (item->text() != text) item->setText(text);
    item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString concentrationProblem(const QString& text) {
    return QStringLiteral(
               "\"%1\" is not a concentration. Type a number in the unit of the Concentration unit box, "
               "such as 0.001 or 1e-3.")
        .arg(text);
}

/// A typed concentration, or a problem.
TypedCells<std::optional<double>> typedConcentration(const QString& text) {
    const ConcentrationText c = readConcentration(text);
    if (!c.readable) return {std::nullopt, concentrationProblem(text)};
    if (c.value && *c.value < 0.0)
        return {std::nullopt, QStringLiteral("\"%1\" is a concentration below zero. Type the concentration of the "
                                             "standard or the nominal one of the QC check, 0 or more.")
                                  .arg(text)};
    return {c.value, {}};
}

/// Why a sample cannot be taken as typed: a standard has to have its concentration to be fitted.
/// Only a change is refused, so that what a file brought can still be edited into shape.
QString standardProblem(const QString& where, std::optional<SampleType> type, const std::optional<double>& c,
                        std::optional<SampleType> typeBefore, const std::optional<double>& before) {
    const bool standard = effectiveSampleType(type, c.has_value()) == SampleType::Standard;
    const bool wasSame =
        effectiveSampleType(typeBefore, before.has_value()) == SampleType::Standard && !before.has_value();
    if (!standard || c || wasSame) return {};
    return where + QStringLiteral(
                       " is a standard without a concentration, which the calibration cannot use. Type "
                       "its concentration first, or choose another type.");
}

/// A typed dilution factor: empty is 1; else a number of at least 1.
TypedCells<double> typedDilution(const QString& text) {
    if (text.isEmpty()) return {1.0, {}};
    const ConcentrationText d = readConcentration(text);
    if (d.value && *d.value >= 1.0) return {*d.value, {}};
    return {1.0, QStringLiteral("\"%1\" is not a dilution factor. Type how many times the sample was diluted, a "
                                "number of at least 1, such as 10 for a tenfold dilution.")
                     .arg(text)};
}

/// The type a type cell gives: its caption's type, except that the caption the row showed already
/// keeps the row's own (possibly absent) type.
std::optional<SampleType> typedType(const QString& caption, std::optional<SampleType> current, bool hadConcentration) {
    const std::optional<SampleType> chosen = sampleTypeFromCaption(caption);
    if (!chosen || *chosen == effectiveSampleType(current, hadConcentration)) return current;
    return chosen;
}

QString typeCaption(std::optional<SampleType> type, bool hasConcentration) {
    return sampleTypeCaption(effectiveSampleType(type, hasConcentration));
}

}  // namespace

SampleCellDelegate::SampleCellDelegate(QObject* parent, std::set<int> typeColumns)
    : QStyledItemDelegate(parent), typeColumns_(std::move(typeColumns)) {}

QWidget* SampleCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    ++open_;
    if (!typeColumns_.contains(index.column())) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("typeList"));
    for (const SampleType t : kTypes) list->addItem(sampleTypeCaption(t));
    // A choice is taken at once, as a text cell is when it is left.
    auto* self = const_cast<SampleCellDelegate*>(this);
    connect(list, &QComboBox::activated, self, [self, list] {
        emit self->commitData(list);
        emit self->closeEditor(list);
    });
    return list;
}

void SampleCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    open_ = std::max(0, open_ - 1);
    QStyledItemDelegate::destroyEditor(editor, index);
}

void SampleCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // A cell that shows no type yet (a line just added) opens on no choice: tabbing across it
    // must not choose the list's first type for the line.
    if (auto* list = qobject_cast<QComboBox*>(editor))
        list->setCurrentIndex(list->findText(index.data().toString()));
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void SampleCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        if (list->currentIndex() >= 0) model->setData(index, list->currentText());
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

QStringList sequenceHeaders() {
    return {QCoreApplication::translate("quendra::PeaksWindow", "Sample"),
            QCoreApplication::translate("quendra::PeaksWindow", "Concentration"),
            QCoreApplication::translate("quendra::PeaksWindow", "Replicates"),
            QCoreApplication::translate("quendra::PeaksWindow", "Type"),
            QCoreApplication::translate("quendra::PeaksWindow", "Dilution"),
            QCoreApplication::translate("quendra::PeaksWindow", "Pause"),
            QCoreApplication::translate("quendra::PeaksWindow", "Comment")};
}

void showSequenceCells(QTableWidget& table, const std::vector<SequenceEntry>& sequence) {
    table.setColumnCount(kSequenceColumns);
    table.setHorizontalHeaderLabels(sequenceHeaders());
    table.setRowCount(static_cast<int>(sequence.size()));
    for (int r = 0; r < table.rowCount(); ++r) {
        const SequenceEntry& e = sequence[static_cast<std::size_t>(r)];
        setCell(table, r, kSequenceName, e.name);
        setCell(table, r, kSequenceConcentration, e.concentration ? numberText(*e.concentration) : QString());
        setCell(table, r, kSequenceReplicates, QString::number(e.replicates));
        setCell(table, r, kSequenceType, typeCaption(e.type, e.concentration.has_value()));
        setCell(table, r, kSequenceDilution, numberText(e.dilution));
        QTableWidgetItem* pause = setCell(table, r, kSequencePause, QString(), false);
        pause->setFlags(pause->flags() | Qt::ItemIsUserCheckable);
        pause->setCheckState(e.pauseBefore ? Qt::Checked : Qt::Unchecked);
        pause->setToolTip(QStringLiteral("The run pauses before this line, for a manual sample change"));
        setCell(table, r, kSequenceComment, e.comment);
    }
}

TypedCells<std::vector<SequenceEntry>> readSequenceCells(const QTableWidget& table,
                                                         const std::vector<SequenceEntry>& shown) {
    TypedCells<std::vector<SequenceEntry>> out;
    for (int r = 0; r < table.rowCount(); ++r) {
        const auto text = [&](int column) { return cellText(table, r, column); };
        if (text(kSequenceName).isEmpty() && text(kSequenceConcentration).isEmpty() &&
            text(kSequenceReplicates).isEmpty())
            continue;
        // The lines passed over are empty ones added last, so the lines read so far count the place.
        const std::size_t at = out.value.size();
        const SequenceEntry before = at < shown.size() ? shown[at] : SequenceEntry{};
        SequenceEntry e{text(kSequenceName), std::nullopt, 1};
        const auto c = typedConcentration(text(kSequenceConcentration));
        const auto d = typedDilution(text(kSequenceDilution));
        for (const QString& problem : {c.problem, d.problem})
            if (!problem.isEmpty()) return {{}, problem};
        e.concentration = c.value;
        e.dilution = d.value;
        long long count = 0;
        if (parseWholeNumber(text(kSequenceReplicates).toStdString(), count) && count >= 1 && count <= kMaxReplicates)
            e.replicates = count;
        e.type = typedType(text(kSequenceType), before.type, before.concentration.has_value());
        if (const QString problem = standardProblem(QStringLiteral("Sequence line %1 (%2)").arg(at + 1).arg(e.name),
                                                    e.type, e.concentration, before.type, before.concentration);
            !problem.isEmpty())
            return {{}, problem};
        const QTableWidgetItem* pause = table.item(r, kSequencePause);
        e.pauseBefore = pause && pause->checkState() == Qt::Checked;
        e.comment = text(kSequenceComment);
        out.value.push_back(e);
    }
    return out;
}

QStringList rowEditHeaders() {
    return {QCoreApplication::translate("quendra::PeaksWindow", "Type"),
            QCoreApplication::translate("quendra::PeaksWindow", "Dilution"), QStringLiteral("Excluded because")};
}

void showRowEditCells(QTableWidget& table, int first, const PeaksSession& session) {
    table.setColumnCount(first + kRowEditColumns);
    const QStringList headers = rowEditHeaders();
    for (int c = 0; c < kRowEditColumns; ++c)
        table.setHorizontalHeaderItem(first + c, new QTableWidgetItem(headers[c]));
    const std::vector<PeakResult>& results = session.results();
    for (int r = 0; r < table.rowCount() && static_cast<std::size_t>(r) < results.size(); ++r) {
        const SampleRow s = sampleForCycle(session.samples(), results[static_cast<std::size_t>(r)].cycle);
        setCell(table, r, first, sampleTypeCaption(s.effectiveType()));
        setCell(table, r, first + 1, numberText(s.dilution));
        setCell(table, r, first + 2, s.excluded)
            ->setToolTip(QStringLiteral("Type why this injection is left out of statistics and calibration; "
                                        "empty: it counts"));
    }
}

TypedCells<SampleRow> readRowCells(const QTableWidget& table, int row, int nameColumn, int concentrationColumn,
                                   int first, const SampleRow& current) {
    SampleRow s = current;
    s.name = table.item(row, nameColumn) ? table.item(row, nameColumn)->text() : QString();
    const auto c = typedConcentration(cellText(table, row, concentrationColumn));
    const auto d = typedDilution(cellText(table, row, first + 1));
    for (const QString& problem : {c.problem, d.problem})
        if (!problem.isEmpty()) return {current, problem};
    s.concentration = c.value;
    s.dilution = d.value;
    s.type = typedType(cellText(table, row, first), current.type, current.concentration.has_value());
    s.excluded = cellText(table, row, first + 2);
    if (const QString problem = standardProblem(QStringLiteral("Row %1").arg(row + 1), s.type, s.concentration,
                                                current.type, current.concentration);
        !problem.isEmpty())
        return {current, problem};
    return {s, {}};
}

void fitHeaderTexts(QTableWidget& table) {
    QHeaderView* header = table.horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        if (header->sectionSize(c) < header->sectionSizeHint(c)) header->resizeSection(c, header->sectionSizeHint(c));
}

}  // namespace quendra
