#include "analysis/sample_edits.h"

#include "analysis/number_text.h"

#include <algorithm>

namespace quendra {

namespace {

QString numberText(double v) { return QString::fromStdString(shortestText(v)); }

QString concentrationText(const std::optional<double>& c) { return c ? numberText(*c) : QString(); }

QString exclusionText(const QString& reason) {
    return reason.isEmpty() ? QStringLiteral("counted") : QStringLiteral("excluded: ") + reason;
}

QString yesNo(bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); }

SampleType typeOf(const SequenceEntry& e) { return effectiveSampleType(e.type, e.concentration.has_value()); }

/// A sequence line in a few words, for a line added or removed: "River, Unknown, 3 replicates,
/// dilution 10, pause, rinse first".
QString entryText(const SequenceEntry& e) {
    QStringList parts{e.name, sampleTypeCaption(typeOf(e))};
    if (e.concentration) parts << numberText(*e.concentration);
    parts << QStringLiteral("%1 replicate%2").arg(e.replicates).arg(e.replicates == 1 ? "" : "s");
    if (e.dilution != 1.0) parts << QStringLiteral("dilution ") + numberText(e.dilution);
    if (e.pauseBefore) parts << QStringLiteral("pause");
    if (!e.comment.isEmpty()) parts << e.comment;
    return parts.join(QStringLiteral(", "));
}

/// Collects the records of one thing (a sequence line, a row) under one name.
struct Changes {
    std::vector<EditRecord>& out;
    QString prefix;

    void operator()(const QString& what, const QString& oldValue, const QString& newValue) const {
        if (oldValue != newValue) out.push_back({{}, {}, prefix + what, oldValue, newValue});
    }
    /// Concentration, type and dilution, which sequence lines and rows share.
    void sample(const std::optional<double>& oldC, SampleType oldType, double oldDilution,
                const std::optional<double>& newC, SampleType newType, double newDilution) const {
        const bool nominal = oldType == SampleType::QcCheck || newType == SampleType::QcCheck;
        (*this)(nominal ? QStringLiteral(" nominal concentration") : QStringLiteral(" concentration"),
                concentrationText(oldC), concentrationText(newC));
        (*this)(QStringLiteral(" type"), sampleTypeCaption(oldType), sampleTypeCaption(newType));
        (*this)(QStringLiteral(" dilution"), numberText(oldDilution), numberText(newDilution));
    }
};

void sequenceLineChanges(std::vector<EditRecord>& out, std::size_t line, const SequenceEntry& a,
                         const SequenceEntry& b) {
    const Changes change{out, QStringLiteral("Sequence line %1").arg(line + 1)};
    change(QStringLiteral(" sample"), a.name, b.name);
    change.sample(a.concentration, typeOf(a), a.dilution, b.concentration, typeOf(b), b.dilution);
    change(QStringLiteral(" replicates"), QString::number(a.replicates), QString::number(b.replicates));
    change(QStringLiteral(" pause"), yesNo(a.pauseBefore), yesNo(b.pauseBefore));
    change(QStringLiteral(" comment"), a.comment, b.comment);
}

void sequenceChanges(std::vector<EditRecord>& out, const std::vector<SequenceEntry>& a,
                     const std::vector<SequenceEntry>& b) {
    // The lines that stay as they were at both ends; what lies between was changed, inserted or
    // removed.
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    const std::size_t changedA = a.size() - head - tail, changedB = b.size() - head - tail;
    if (changedA == changedB) {
        for (std::size_t i = head; i < head + changedA; ++i) sequenceLineChanges(out, i, a[i], b[i]);
        return;
    }
    for (std::size_t i = head; i < head + changedA; ++i)
        out.push_back({{}, {}, QStringLiteral("Sequence line %1 removed").arg(i + 1), entryText(a[i]), QString()});
    for (std::size_t i = head; i < head + changedB; ++i)
        out.push_back({{}, {}, QStringLiteral("Sequence line %1 added").arg(i + 1), QString(), entryText(b[i])});
}

void rowChanges(std::vector<EditRecord>& out, const SampleTable& before, const SampleTable& after) {
    for (std::size_t k = 0; k < after.rows.size(); ++k) {
        // A row kept only now was the sequence's sample of its cycle before.
        const SampleRow a = sampleForCycle(before, static_cast<std::int64_t>(k));
        const SampleRow& b = after.rows[k];
        if (a == b) continue;
        const Changes change{out, QStringLiteral("Cycle %1").arg(k + 1)};
        change(QStringLiteral(" sample"), a.name, b.name);
        change.sample(a.concentration, a.effectiveType(), a.dilution, b.concentration, b.effectiveType(), b.dilution);
        change(QStringLiteral(" exclusion"), exclusionText(a.excluded), exclusionText(b.excluded));
    }
}

}  // namespace

std::vector<EditRecord> sampleTableChanges(const SampleTable& before, const SampleTable& after) {
    std::vector<EditRecord> out;
    const Changes top{out, QString()};
    top(QStringLiteral("Concentration unit"), before.unit, after.unit);
    if (before.method != after.method) {
        const auto a = methodEntries(before.method.value_or(AnalysisMethod{}));
        const auto b = methodEntries(after.method.value_or(AnalysisMethod{}));
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            top(QStringLiteral("Method: ") + b[i].first, a[i].second, b[i].second);
    }
    if (before.sequence != after.sequence) sequenceChanges(out, before.sequence, after.sequence);
    if (before.rows != after.rows) rowChanges(out, before, after);
    return out;
}

}  // namespace quendra
