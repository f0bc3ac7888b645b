// The peak evaluation on any measurement, missing points included: it never fails, its results
// stay within their cycles, a value it gives is finite unless the cycle is flagged, a cycle is
// flagged "gap" exactly when it holds a missing point, and the statistics and the calibration of
// the peak table leave such cycles out and take no value that is not a number.

#include "analysis/peak_evaluation.h"
#include "analysis/peak_summary.h"
#include "base/numbers.h"
#include "fuzz/fuzz_check.h"
#include "measurement/point_gaps.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace quendra;

namespace {

/// The numbers of a line, separated by blanks.
std::vector<double> numbersOf(const QString& line) {
    std::vector<double> numbers;
    for (const QString& word : line.split(u' ', Qt::SkipEmptyParts)) numbers.push_back(numberValue(word));
    return numbers;
}

EvaluationSettings settingsFrom(const std::vector<double>& n) {
    EvaluationSettings s;
    const auto at = [&](std::size_t i, double fallback) { return i < n.size() ? n[i] : fallback; };
    s.startBaseline = {at(0, 0.0), at(1, 2.0)};
    s.endBaseline = {at(2, 27.0), at(3, 30.0)};
    if (n.size() >= 6) s.peakWindow = TimeWindow{n[4], n[5]};
    const int polarity = static_cast<int>(std::fabs(std::fmod(at(6, 0.0), 3.0)));
    s.polarity = polarity == 1   ? PeakPolarity::Positive
                 : polarity == 2 ? PeakPolarity::Negative
                                 : PeakPolarity::Automatic;
    s.noPeakFactor = std::fabs(at(7, 3.0));
    if (n.size() >= 10) {
        s.lowLimit = n[8];
        s.highLimit = n[9];
    }
    return s;
}

bool finiteOrNaN(double x) { return std::isfinite(x) || std::isnan(x); }

/// A value line: "nan" (any case, blanks around it) is a missing point, as a run stores one; any
/// other a value a converter can give or a data file holds, finite and within a wide range.
double valueOf(const QString& line) {
    if (line.trimmed().compare(QStringLiteral("nan"), Qt::CaseInsensitive) == 0) return kMissingValue;
    const double v = numberValue(line);
    return std::isfinite(v) && std::fabs(v) <= 1e6 ? v : 0.0;
}

/// Standards at three concentrations and unknowns, two replicates each, then cycles of nobody.
std::vector<SequenceEntry> sequenceForFuzzing() {
    std::vector<SequenceEntry> sequence;
    for (const double c : {1.0, 2.0, 4.0}) {
        sequence.push_back({QStringLiteral("Standard"), c, 2});
        sequence.push_back({QStringLiteral("Sample"), std::nullopt, 2});
    }
    return sequence;
}

/// The peak table's statistics and calibration of `results`: no cycle with a gap or another
/// doubtful flag counts, and whatever counts is a number.
void checkSummary(const std::vector<PeakResult>& results, PeakQuantity quantity) {
    SampleTable table;
    table.sequence = sequenceForFuzzing();
    CalibrationSettings settings;
    settings.quantity = quantity;
    const PeakSummary summary = summarizePeaks(results, table, settings);
    FUZZ_CHECK(summary.used.size() == results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (!summary.used[i]) continue;
        FUZZ_CHECK(!results[i].has(kGap) && (results[i].flags & kDoubtfulFlags) == 0);
        FUZZ_CHECK(std::isfinite(peakQuantity(results[i], quantity)));
    }
    for (const CalibrationPoint& p : summary.standards) FUZZ_CHECK(std::isfinite(p.response));
    for (const SampleGroup& g : summary.groups)
        if (g.stats.count > 0) FUZZ_CHECK(std::isfinite(g.stats.mean));
    if (summary.fit.valid) FUZZ_CHECK(std::isfinite(summary.fit.slope) && std::isfinite(summary.fit.intercept));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Line 1: period and cycle time (s); line 2: the settings; then one point value (V) a line, or
    // "nan" for a missing point.
    QStringList lines = fuzz::controlLines(fuzz::bytesOf(data, size));
    while (lines.size() < 2) lines << QString();
    const std::vector<double> timing = numbersOf(lines[0]);
    const double period = timing.size() > 0 ? timing[0] : 0.1;
    const double cycleTime = timing.size() > 1 ? timing[1] : 30.0;
    const EvaluationSettings settings = settingsFrom(numbersOf(lines[1]));
    std::vector<double> values;
    for (qsizetype i = 2; i < lines.size(); ++i) values.push_back(valueOf(lines[i]));

    const std::vector<PeakResult> results = evaluateMeasurement(values, period, cycleTime, settings);
    const bool timingUsable = std::isfinite(period) && period > 0 && std::isfinite(cycleTime) && cycleTime > 0;
    if (!timingUsable || values.empty()) {
        FUZZ_CHECK(results.empty());
        return 0;
    }
    FUZZ_CHECK(!results.empty());
    FUZZ_CHECK(results.size() <= values.size());
    const auto count = static_cast<std::int64_t>(values.size());
    // Past a trillion seconds, or a trillion cycles, a double no longer tells the times within a
    // cycle apart: such timings only have to be survived.
    const double lastTime = static_cast<double>(count) * period;
    if (!(lastTime < 1e12 && lastTime / cycleTime < 1e12)) {
        for (std::size_t i = 1; i < results.size(); ++i) FUZZ_CHECK(results[i].cycle > results[i - 1].cycle);
        return 0;
    }
    // Cycle numbers stop at a ceiling far beyond any measurement; the points of absurd timings
    // that lie past it are left out.
    constexpr std::int64_t kCycleCeiling = std::int64_t{1} << 62;
    const std::int64_t cycles = cyclesWithPoints(count, period, cycleTime);
    if (cycles <= kCycleCeiling)
        FUZZ_CHECK(results.back().cycle + 1 == cycles);
    else
        FUZZ_CHECK(results.back().cycle < kCycleCeiling);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const PeakResult& r = results[i];
        if (i > 0) FUZZ_CHECK(r.cycle > results[i - 1].cycle);
        FUZZ_CHECK(r.cycleStart == static_cast<double>(r.cycle) * cycleTime);
        // Every cycle reported holds a point; a complete one ends where the next begins.
        const std::int64_t first = cycleFirstPoint(r.cycle, period, cycleTime);
        FUZZ_CHECK(first < count);
        FUZZ_CHECK(r.has(kIncomplete) == (cycleFirstPoint(r.cycle + 1, period, cycleTime) > count));
        if (!std::isnan(r.apexTime)) {
            FUZZ_CHECK(r.apexTime >= 0.0 && r.apexTime <= cycleTime);
        } else {
            FUZZ_CHECK(r.has(kNoPeak));
        }
        FUZZ_CHECK(std::isfinite(r.noise) && r.noise >= 0.0);
        FUZZ_CHECK(std::isfinite(r.baselineLevel1) && std::isfinite(r.baselineLevel2));
        FUZZ_CHECK(finiteOrNaN(r.width));
        if (!std::isnan(r.width)) FUZZ_CHECK(r.width >= 0.0 && r.width <= cycleTime);
        if (!r.has(kNoPeak)) {
            FUZZ_CHECK(std::isfinite(r.height) && std::isfinite(r.area));
            FUZZ_CHECK(!std::isnan(r.signalToNoise) && r.signalToNoise >= 0.0);
        }
        FUZZ_CHECK(finiteOrNaN(r.height) && finiteOrNaN(r.area));
        const std::int64_t end = std::min(cycleFirstPoint(r.cycle + 1, period, cycleTime), count);
        bool holdsMissing = false;
        for (std::int64_t p = first; p < end && !holdsMissing; ++p)
            holdsMissing = isMissing(values[static_cast<std::size_t>(p)]);
        FUZZ_CHECK(r.has(kGap) == holdsMissing);
    }
    checkSummary(results, PeakQuantity::Height);
    checkSummary(results, PeakQuantity::Area);
    return 0;
}
