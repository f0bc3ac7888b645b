/*
 * Turns the peak results of single cycles into results per sample and lays them out as tables.
 * summarizePeaks gives each result its sample row, joins neighbouring rows of the same sample into
 * groups, decides which rows count, fits the calibration to the standards and reads the other
 * groups off that fit. labEvaluation and the cell functions then work from the finished
 * PeakSummary. Its samples, groupOfRow and used vectors share their index with the results span,
 * so later calls need the same results in the same order, and settings with the same quantity.
 */
#include "analysis/peak_summary.h"

#include "analysis/number_text.h"

#include <array>
#include <cmath>

namespace quendra {

// The sign of the peak is kept, so negative peaks enter the means and the fit as negative
// responses.
double peakQuantity(const PeakResult& result, PeakQuantity quantity) {
    return quantity == PeakQuantity::Area ? result.area : result.height;
}

namespace {

/// The sequence line that cycle k belongs to; none beyond the sequence.
const SequenceEntry* sequenceEntryOf(const std::vector<SequenceEntry>& sequence, std::int64_t k) {
    // k is counted down by the replicates of each line passed. With lines of 3 and 2 replicates,
    // cycle 4 fails 4 < 3, becomes 1, and 1 < 2 picks the second line; cycle 5 ends as 0 past the
    // last line and gives null. The pointer refers into `sequence` and lives no longer than it.
    if (k < 0) return nullptr;
    for (const SequenceEntry& e : sequence) {
        if (k < e.replicates) return &e;
        k -= e.replicates;
    }
    return nullptr;
}

}  // namespace

PeakSummary summarizePeaks(std::span<const PeakResult> results, const SampleTable& table,
                           const CalibrationSettings& settings) {
    PeakSummary s;
    // One sample per result, looked up by cycle number and not by position, because cycles without
    // points have no result.
    for (const PeakResult& r : results) s.samples.push_back(sampleForCycle(table, r.cycle));

    for (std::size_t i = 0; i < results.size(); ++i) {
        const SampleRow& row = s.samples[i];
        const SampleType type = row.effectiveType();
        // A row with no name, concentration or type belongs to no sample. It never joins the row
        // before it, or neighbouring unassigned cycles would be averaged as replicates.
        const bool alone = row.name.isEmpty() && !row.concentration && !row.type;
        // Only the last group is compared, so each group is an unbroken run of rows: samples A, A,
        // B, A give three groups. The loops from firstRow over rowCount rely on this.
        const bool joins = !alone && !s.groups.empty() && s.groups.back().name == row.name &&
                           s.groups.back().concentration == row.concentration && s.groups.back().type == type &&
                           s.groups.back().dilution == row.dilution &&
                           s.groups.back().firstRow + s.groups.back().rowCount == i;
        if (!joins) {
            SampleGroup g;
            g.name = row.name;
            g.concentration = row.concentration;
            g.firstRow = i;
            g.type = type;
            g.dilution = row.dilution;
            // A standard below zero is refused as one without a concentration is: never fitted.
            g.standard = type == SampleType::Standard && row.concentration && *row.concentration >= 0.0;
            g.read = !alone && type != SampleType::Standard && type != SampleType::Skip;
            // The comment is taken only if the sequence line for this cycle has the row's name;
            // otherwise it would be attached to a different sample.
            if (const SequenceEntry* e = sequenceEntryOf(table.sequence, results[i].cycle); e && e->name == row.name)
                g.comment = e->comment;
            s.groups.push_back(g);
        }
        ++s.groups.back().rowCount;
        s.groupOfRow.push_back(s.groups.size() - 1);
    }

    // Sized once grouping is finished, with one list of used values and one no-peak count per
    // group.
    std::vector<std::vector<double>> values(s.groups.size());
    std::vector<std::int64_t> noPeaks(s.groups.size(), 0);
    s.used.assign(results.size(), false);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const PeakResult& r = results[i];
        // Incomplete cycles and those lacking a baseline are dropped here, before keepFlaggedRows
        // is looked at, so that setting cannot bring them back.
        if (!r.usable()) continue;
        SampleGroup& group = s.groups[s.groupOfRow[i]];
        // Near the noise a baseline that moves is a warning: leaving such rows out would throw away
        // the blanks and traces whose results are "< LOD" or "< LOQ".
        const bool lowLevel = group.type == SampleType::Blank || !(r.signalToNoise >= kQuantifiableSignalToNoise);
        std::uint32_t doubtful = r.flags & kDoubtfulFlags;
        // Only the drift bit is forgiven. A row at S/N 8 with drift alone stays in; with drift and
        // clipping it is still left out unless flagged rows are kept.
        if (lowLevel) doubtful &= ~kDrift;
        if (!settings.keepFlaggedRows && doubtful != 0) continue;
        if (group.type == SampleType::Skip || !s.samples[i].excluded.isEmpty()) continue;
        s.used[i] = true;
        // Counts the rows that drift would otherwise have excluded. A drifting row at S/N 10 or
        // more that is kept by the settings is not counted, unless it is a blank.
        if (r.has(kDrift) && lowLevel) ++group.driftWarnings;
        // A row without a peak still counts as used, and its measured value goes into the mean as
        // it is.
        if (r.has(kNoPeak)) ++noPeaks[s.groupOfRow[i]];
        const double q = peakQuantity(r, settings.quantity);
        values[s.groupOfRow[i]].push_back(q);
        // Every used injection is a calibration point of its own, not the group's mean: 5 levels
        // with 3 replicates give 15 points. The concentration is present because a standard group
        // has one and its rows all share it.
        if (group.standard) s.standards.push_back({*s.samples[i].concentration, q});
    }
    for (std::size_t g = 0; g < s.groups.size(); ++g) {
        s.groups[g].stats = replicateStats(values[g]);
        // True only if every used row lacks a peak: 2 of 3 is not enough, and a group with no used
        // rows is not "no peak".
        s.groups[g].noPeak = !values[g].empty() && noPeaks[g] == static_cast<std::int64_t>(values[g].size());
    }

    // Needs the standards of all groups, so it must follow the loop over the rows and precede any
    // reading of unknowns.
    s.fit = fitCalibration(settings.model, s.standards, settings.weighting);
    for (SampleGroup& g : s.groups)
        if (g.read && g.stats.count > 0) g.unknown = readUnknown(s.fit, g.stats.mean, g.stats.count, g.stats.sd);
    return s;
}

LabEvaluation labEvaluation(std::span<const PeakResult> results, const PeakSummary& s,
                            const CalibrationSettings& settings) {
    std::vector<GroupReading> groups;
    std::vector<double> blanks;
    for (const SampleGroup& g : s.groups) {
        // Every line of the sequence has its result: evaluated, skipped, or refused with its reason
        // (a standard that cannot be fitted). Only rows that belong to no sample are none.
        if (!g.standard && !g.read && g.type != SampleType::Skip && g.type != SampleType::Standard) continue;
        GroupReading reading{g.name, g.type, g.concentration, g.dilution, g.stats};
        reading.comment = g.comment;
        reading.driftWarnings = g.driftWarnings;
        reading.noPeak = g.noPeak;
        // Only used rows give a time, so the times match the values behind the group's statistics.
        for (std::size_t i = g.firstRow; i < g.firstRow + g.rowCount && i < results.size(); ++i)
            if (s.used[i]) reading.injectionTimes.push_back(results[i].cycleStart);
        groups.push_back(std::move(reading));
    }
    // Blank values are pooled row by row across all blank groups. They are in settings.quantity,
    // which must be the quantity the fit was made with.
    for (std::size_t i = 0; i < s.used.size() && i < results.size(); ++i)
        if (s.used[i] && s.groups[s.groupOfRow[i]].type == SampleType::Blank)
            blanks.push_back(peakQuantity(results[i], settings.quantity));
    return evaluateLab(groups, blanks, s.fit, settings.acceptance, settings.charge,
                       settings.quantity == PeakQuantity::Height);
}

namespace {

/// Significant digits of a concentration read off the calibration.
constexpr int kFoundDigits = 5;

}  // namespace

std::vector<std::vector<std::string>> peakTableCells(std::span<const PeakResult> results, const PeakSummary& summary,
                                                     const QString& unit, const CalibrationSettings& settings) {
    const std::string u = unit.toStdString();
    // Chooses the heading only; the means and SDs come from the summary, so another quantity here
    // would mislabel them.
    const std::string q = settings.quantity == PeakQuantity::Area ? "area (V s)" : "height (V)";
    const std::string cu = " (" + u + ")";
    std::vector<std::vector<std::string>> cells;
    cells.push_back({"Cycle",         "Start (s)",
                     "Sample",        "Concentration" + cu,
                     "Apex time (s)", "Height (V)",
                     "Area (V s)",    "Width (s)",
                     "Noise (V)",     "S/N",
                     "Flags",         "Replicates",
                     "Mean " + q,     "SD " + q,
                     "RSD (%)",       "Found" + cu,
                     "Low 95 %" + cu, "High 95 %" + cu,
                     "Extrapolated",  "Own scatter",
                     "Used"});
    // The heading fixes the width of every row; a new column needs its cell at the same position
    // below.
    const std::size_t columns = cells.front().size();
    for (std::size_t i = 0; i < results.size() && i < summary.samples.size(); ++i) {
        const PeakResult& r = results[i];
        const SampleRow& row = summary.samples[i];
        const SampleGroup& g = summary.groups[summary.groupOfRow[i]];
        // These 11 cells match the first 11 headings. The cycle is shown counting from 1.
        std::vector<std::string> f = {
            std::to_string(r.cycle + 1), fixedOrEmpty(r.cycleStart, 3),
            row.name.toStdString(),      row.concentration ? shortestText(*row.concentration) : std::string(),
            fixedOrEmpty(r.apexTime, 3), fixedOrEmpty(r.height, 6),
            fixedOrEmpty(r.area, 6),     fixedOrEmpty(r.width, 3),
            fixedOrEmpty(r.noise, 6),    fixedOrEmpty(r.signalToNoise, 1),
            peakFlagText(r.flags),
        };
        // Group values stand once, on the group's first row, even if that row itself was not used.
        if (g.firstRow == i) {
            constexpr int decimals = 6;
            const auto found = [&g](double v) {
                return g.unknown.valid ? significantText(v, kFoundDigits) : std::string();
            };
            f.push_back(std::to_string(g.stats.count));
            f.push_back(fixedOrEmpty(g.stats.mean, decimals));
            f.push_back(fixedOrEmpty(g.stats.sd, decimals));
            f.push_back(fixedOrEmpty(g.stats.rsdPercent, 2));
            f.push_back(found(g.unknown.concentration));
            f.push_back(found(g.unknown.low));
            f.push_back(found(g.unknown.high));
            f.push_back(g.unknown.valid ? (g.unknown.extrapolated ? "yes" : "no") : std::string());
            // Without a finite lower limit there is no interval to explain, so the cell stays
            // empty.
            f.push_back(g.unknown.valid && std::isfinite(g.unknown.low) ? (g.unknown.ownScatter ? "yes" : "no")
                                                                        : std::string());
        }
        // Pads 11 or 20 cells to the full 21, which makes the last cell the "Used" column.
        f.resize(columns);
        // Rows of a sample say whether their peak went into its statistics (and the calibration).
        if (!row.name.isEmpty() || row.concentration)
            f.back() = i < summary.used.size() && summary.used[i] ? "yes" : "no";
        cells.push_back(std::move(f));
    }
    return cells;
}

std::string peakTableText(std::span<const PeakResult> results, const PeakSummary& summary, const QString& unit,
                          const CalibrationSettings& settings, TableFormat format) {
    return tableText(peakTableCells(results, summary, unit, settings), format);
}

std::vector<std::vector<std::string>> methodAndFitCells(const PeakSummary& summary, const AnalysisMethod& method,
                                                        const QString& unit) {
    std::vector<std::vector<std::string>> cells;
    cells.push_back({"Method"});
    for (const auto& [key, value] : methodEntries(method)) {
        if (key == kMethodNameKey && value.isEmpty()) continue;  // no name given
        // The wording of the key decides: one containing either word gets the unit, and shows
        // "auto" when its value is empty.
        const bool seconds = key.contains(QStringLiteral("baseline")) || key.contains(QStringLiteral("window"));
        cells.push_back({(key + (seconds ? QStringLiteral(" (s)") : QString())).toStdString(),
                         value.isEmpty() && seconds ? std::string("auto") : value.toStdString()});
    }
    cells.push_back({"Concentration unit", unit.toStdString()});
    cells.push_back({});
    cells.push_back({"Calibration"});
    const CalibrationFit& fit = summary.fit;
    const CalibrationModelRow& model = calibrationModelRow(fit.model);
    const bool nernst = fit.model == CalibrationModel::Nernstian;
    const bool area = method.calibration.quantity == PeakQuantity::Area;
    cells.push_back({"Model", model.name});
    cells.push_back({"Standards", std::to_string(fit.count)});
    cells.push_back({"Standards left out", std::to_string(fit.leftOut)});
    // Without a valid fit the coefficients mean nothing, so the table ends here.
    if (!fit.valid) {
        cells.push_back({"Fit", "none: at least two standards of different concentration are needed"});
        return cells;
    }
    const std::string response = area ? "V s" : "V";
    const std::string per = response + (model.logAbscissa() ? " per decade" : " per " + unit.toStdString());
    constexpr int digits = 7;
    cells.push_back({"Slope (" + per + ")", significantText(fit.slope, digits)});
    cells.push_back({"Slope standard error (" + per + ")", significantText(fit.slopeError, digits)});
    if (model.coefficients > 2) {
        const std::string squared = response + " per (" + unit.toStdString() + ")²";
        cells.push_back({"Curvature (" + squared + ")", significantText(fit.curvature, digits)});
        cells.push_back({"Curvature standard error (" + squared + ")", significantText(fit.curvatureError, digits)});
    }
    cells.push_back({"Intercept (" + response + ")", significantText(fit.intercept, digits)});
    cells.push_back({"Intercept standard error (" + response + ")", significantText(fit.interceptError, digits)});
    cells.push_back({"r²", fixedOrEmpty(fit.rSquared, 6)});
    cells.push_back({"s(y/x) (" + response + ")", significantText(fit.residualSd, digits)});
    // The ideal slope is a voltage, so it is comparable only with a fit of heights. Dividing by
    // 1000 turns mV into V: about 59.16 mV at charge 1 and 25 °C becomes 0.05916.
    if (nernst && !area)
        cells.push_back(
            {"Ideal slope (V per decade)",
             significantText(theoreticalNernstSlope(method.calibration.charge, method.calibration.celsius) / 1000.0,
                             digits)});
    return cells;
}

std::string peakCsvText(std::span<const PeakResult> results, const PeakSummary& summary, const QString& unit,
                        const AnalysisMethod& method) {
    return tableText(peakTableCells(results, summary, unit, method.calibration), TableFormat::Csv);
}

std::string peakMethodCsvText(const PeakSummary& summary, const AnalysisMethod& method, const QString& unit) {
    return tableText(methodAndFitCells(summary, method, unit), TableFormat::Csv);
}

QString peakMethodFileName(const QString& tableFile) {
    const QString csv = QStringLiteral(".csv");
    // "run.csv" and "run.CSV" both give "run.method.csv"; any other ending is kept, so "run.txt"
    // gives "run.txt.method.csv".
    const QString stem = tableFile.endsWith(csv, Qt::CaseInsensitive) ? tableFile.chopped(csv.size()) : tableFile;
    return stem + QStringLiteral(".method.csv");
}

}  // namespace quendra
