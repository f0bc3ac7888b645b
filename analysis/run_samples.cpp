#include "analysis/run_samples.h"

#include "analysis/peak_evaluation.h"

#include <algorithm>

namespace quendra {

namespace {

QString sampleText(const SampleRow& row) {
    const QString name = row.name.isEmpty() ? QStringLiteral("unnamed") : row.name;
    return name + QStringLiteral(" (") + sampleTypeCaption(row.effectiveType()) + u')';
}

}  // namespace

bool pauseBeforeCycle(const std::vector<SequenceEntry>& sequence, std::int64_t cycle) {
    std::int64_t first = 0;
    for (const SequenceEntry& e : sequence) {
        if (first == cycle) return e.pauseBefore;
        if (first > cycle) return false;
        first += e.replicates;
    }
    return false;
}

std::int64_t cycleOfNextPoint(std::int64_t points, double period, double cycleTime) {
    return std::max<std::int64_t>(0, cyclesWithPoints(points + 1, period, cycleTime) - 1);
}

QString runSamplesText(const SampleTable& table, std::int64_t cycle) {
    if (table.sequence.empty()) return {};
    const SampleRow now = sampleForCycle(table, cycle);
    const SampleRow next = sampleForCycle(table, cycle + 1);
    std::int64_t planned = 0;
    for (const SequenceEntry& e : table.sequence) planned += e.replicates;
    const bool ended = cycle + 1 >= std::max(planned, static_cast<std::int64_t>(table.rows.size()));
    QString text = QStringLiteral("Now: ") + sampleText(now) + QStringLiteral(", next: ");
    if (ended) return text + QStringLiteral("end of the sequence");
    text += sampleText(next);
    if (pauseBeforeCycle(table.sequence, cycle + 1)) text += QStringLiteral(" (pause before it)");
    return text;
}

}  // namespace quendra
