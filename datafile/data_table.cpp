#include "data_table.h"

#include "datafile/bulk_numbers.h"
#include "measurement/point_gaps.h"

#include <charconv>

#include <algorithm>

namespace quendra {

DataTableLines::DataTableLines(const DataTableColumns& columns, const DataTableSource& source)
    : columns_(columns),
      values_(source.values),
      period_(source.period),
      timeUnitFactor_(source.timeUnitFactor),
      timeDecimals_(source.timeDecimals + 1),
      signalUnitFactor_(source.signalUnitFactor),
      signalDecimals_(source.signalDecimals + 1) {
    if (columns.pointNumber) header_ += QStringLiteral("Point\t");
    if (columns.time) header_ += QStringLiteral("Time [") + source.timeUnit + QStringLiteral("]\t");
    if (columns.current) header_ += QStringLiteral("Curr [") + source.currentUnit + QStringLiteral("]\t");
    if (columns.potential) header_ += QStringLiteral("Pot [") + source.signalUnit + QStringLiteral("]\t");
}

void DataTableLines::appendLine(std::string& out, std::size_t i) const {
    if (values_.empty()) {
        out.append("No data");
        return;
    }
    const std::size_t lineStart = out.size();
    if (columns_.pointNumber) {
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, i);
        out.append(digits, r.ptr);
        out.push_back('\t');
    }
    if (columns_.time) {
        appendFixedBulk(out, period_ * static_cast<double>(i) / timeUnitFactor_, timeDecimals_);
        out.push_back('\t');
    }
    if (columns_.current) out.append("0\t");
    if (columns_.potential) {
        // A missing point keeps its line and its time; its cell stays empty.
        if (!isMissing(values_[i])) appendFixedBulk(out, values_[i] / signalUnitFactor_, signalDecimals_);
        out.push_back('\t');
    }
    // The last cell's tab; a line without columns stays empty.
    if (out.size() > lineStart) out.pop_back();
}

QString DataTableLines::line(std::size_t i) const {
    std::string text;
    appendLine(text, i);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

bool appendTableText(std::string& out, std::size_t count,
                     const std::function<void(std::string&, std::size_t)>& appendLine, std::string_view lineEnd,
                     bool endAfterLast, const LineProgress& progress, std::size_t step) {
    if (step == 0) step = 1;
    // Room for every line at once, judged by the first and the last (the time only grows) with a
    // sign to spare: a text grown by doubling would hold its old and its new storage together.
    // Room never written to costs no memory.
    if (count > 0) {
        std::string probe;
        appendLine(probe, 0);
        std::size_t longest = probe.size();
        probe.clear();
        appendLine(probe, count - 1);
        longest = std::max(longest, probe.size());
        out.reserve(out.size() + count * (longest + 1 + lineEnd.size()));
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (progress && i % step == 0 && !progress(i, count)) return false;
        appendLine(out, i);
        if (endAfterLast || i + 1 < count) out.append(lineEnd);
    }
    return !progress || progress(count, count);
}

}  // namespace quendra
