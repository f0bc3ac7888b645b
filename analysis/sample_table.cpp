#include "analysis/sample_table.h"

#include "analysis/number_text.h"
#include "base/numbers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace quendra {

bool SampleTable::empty() const {
    return unit.isEmpty() && sequence.empty() &&
           std::all_of(rows.begin(), rows.end(), [](const SampleRow& r) { return r.name.isEmpty() && !r.concentration; });
}

SampleRow sequenceSample(const std::vector<SequenceEntry>& sequence, std::int64_t k) {
    if (k < 0) return {};
    for (const SequenceEntry& e : sequence) {
        if (k < e.replicates) return {e.name, e.concentration};
        k -= e.replicates;
    }
    return {};
}

SampleRow sampleForCycle(const SampleTable& table, std::int64_t k) {
    if (k >= 0 && k < static_cast<std::int64_t>(table.rows.size())) return table.rows[static_cast<std::size_t>(k)];
    return sequenceSample(table.sequence, k);
}

void fillRowsFromSequence(SampleTable& table, std::int64_t cycles) {
    cycles = std::min(cycles, kMaxSampleRows);
    for (auto k = static_cast<std::int64_t>(table.rows.size()); k < cycles; ++k)
        table.rows.push_back(sequenceSample(table.sequence, k));
}

namespace {

/// Tabs and line ends would break a line of the file; a name keeps its other characters. A
/// carriage return inside a line read (a file edited with mixed line ends) becomes a blank the same
/// way, so that what is read can be written and read back unchanged.
QString cleanField(const QString& text) {
    QString t = text;
    t.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return t;
}

std::optional<double> concentrationField(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const ParsedNumber n = parseNumber(t);
    if (n.errorPos != 0 || !std::isfinite(n.value)) return std::nullopt;
    return n.value;
}

QString concentrationText(const std::optional<double>& c) {
    return c ? QString::fromStdString(shortestText(*c)) : QString();
}

}  // namespace

std::string encodeSampleFile(const SampleTable& table) {
    QString out;
    out += QStringLiteral("[Samples]\r\nUnit=") + cleanField(table.unit) + QStringLiteral("\r\n[Sequence]\r\n");
    for (const SequenceEntry& e : table.sequence)
        out += cleanField(e.name) + u'\t' + concentrationText(e.concentration) + u'\t' +
               QString::number(e.replicates) + QStringLiteral("\r\n");
    out += QStringLiteral("[Rows]\r\n");
    for (const SampleRow& r : table.rows)
        out += cleanField(r.name) + u'\t' + concentrationText(r.concentration) + QStringLiteral("\r\n");
    return out.toUtf8().toStdString();
}

SampleTable parseSampleFile(std::string_view bytes) {
    SampleTable table;
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    enum class Section { None, Samples, Sequence, Rows } section = Section::None;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line == QStringLiteral("[Samples]")) { section = Section::Samples; continue; }
        if (line == QStringLiteral("[Sequence]")) { section = Section::Sequence; continue; }
        if (line == QStringLiteral("[Rows]")) { section = Section::Rows; continue; }
        const QStringList f = line.split(u'\t');
        switch (section) {
        case Section::Samples:
            if (line.startsWith(QStringLiteral("Unit="))) table.unit = cleanField(line.mid(5));
            break;
        case Section::Sequence: {
            if (line.isEmpty() || f.size() < 2) break;
            SequenceEntry e{cleanField(f[0]), concentrationField(f[1]), 1};
            long long count = 0;
            if (f.size() > 2 && parseWholeNumber(f[2].toStdString(), count) && count >= 1 && count <= kMaxReplicates)
                e.replicates = count;
            table.sequence.push_back(e);
            break;
        }
        case Section::Rows:
            if (f.size() < 2 || static_cast<std::int64_t>(table.rows.size()) >= kMaxSampleRows) break;
            table.rows.push_back({cleanField(f[0]), concentrationField(f[1])});
            break;
        case Section::None:
            break;
        }
    }
    return table;
}

QString sampleFileName(const QString& dataFileName) { return dataFileName + QStringLiteral(".samples"); }

}  // namespace quendra
