#include "analysis/peak_summary.h"

#include "analysis/number_text.h"

#include <cmath>

namespace quendra {

double peakQuantity(const PeakResult& result, PeakQuantity quantity) {
    return quantity == PeakQuantity::Area ? result.area : result.height;
}

PeakSummary summarizePeaks(std::span<const PeakResult> results, const SampleTable& table,
                           const CalibrationSettings& settings) {
    PeakSummary s;
    for (const PeakResult& r : results) s.samples.push_back(sampleForCycle(table, r.cycle));

    for (std::size_t i = 0; i < results.size(); ++i) {
        const SampleRow& row = s.samples[i];
        const bool alone = row.name.isEmpty() && !row.concentration;
        const bool joins = !alone && !s.groups.empty() && s.groups.back().name == row.name &&
                           s.groups.back().concentration == row.concentration &&
                           s.groups.back().firstRow + s.groups.back().rowCount == i;
        if (!joins) s.groups.push_back({row.name, row.concentration, i, 0, {}, row.concentration.has_value(), {}});
        ++s.groups.back().rowCount;
        s.groupOfRow.push_back(s.groups.size() - 1);
    }

    std::vector<std::vector<double>> values(s.groups.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (!results[i].usable()) continue;
        const double q = peakQuantity(results[i], settings.quantity);
        values[s.groupOfRow[i]].push_back(q);
        if (s.samples[i].concentration) s.standards.push_back({*s.samples[i].concentration, q});
    }
    for (std::size_t g = 0; g < s.groups.size(); ++g) s.groups[g].stats = replicateStats(values[g]);

    s.fit = fitCalibration(settings.model, s.standards);
    for (SampleGroup& g : s.groups)
        if (!g.standard && !g.name.isEmpty() && g.stats.count > 0)
            g.unknown = readUnknown(s.fit, g.stats.mean, g.stats.count);
    return s;
}

namespace {

/// Significant digits of a concentration read off the calibration.
constexpr int kFoundDigits = 5;

/// Quotes a CSV field when it holds a separator, a quote or a line end; quotes inside double.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

/// A tab-separated cell cannot hold tabs or line ends; they become blanks.
std::string tabField(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return text;
}

}  // namespace

std::vector<std::vector<std::string>> peakTableCells(std::span<const PeakResult> results, const PeakSummary& summary,
                                                     const QString& unit, const CalibrationSettings& settings) {
    const std::string u = unit.toStdString();
    const std::string q = settings.quantity == PeakQuantity::Area ? "area (V s)" : "height (V)";
    const std::string cu = " (" + u + ")";
    std::vector<std::vector<std::string>> cells;
    cells.push_back({"Cycle", "Start (s)", "Sample", "Concentration" + cu, "Apex time (s)", "Height (V)", "Area (V s)",
                     "Width (s)", "Noise (V)", "S/N", "Flags", "Replicates", "Mean " + q, "SD " + q, "RSD (%)",
                     "Found" + cu, "Low 95 %" + cu, "High 95 %" + cu, "Extrapolated"});
    const std::size_t columns = cells.front().size();
    for (std::size_t i = 0; i < results.size() && i < summary.samples.size(); ++i) {
        const PeakResult& r = results[i];
        const SampleRow& row = summary.samples[i];
        const SampleGroup& g = summary.groups[summary.groupOfRow[i]];
        std::vector<std::string> f = {
            std::to_string(r.cycle + 1),
            fixedOrEmpty(r.cycleStart, 3),
            row.name.toStdString(),
            row.concentration ? shortestText(*row.concentration) : std::string(),
            fixedOrEmpty(r.apexTime, 3),
            fixedOrEmpty(r.height, 6),
            fixedOrEmpty(r.area, 6),
            fixedOrEmpty(r.width, 3),
            fixedOrEmpty(r.noise, 6),
            fixedOrEmpty(r.signalToNoise, 1),
            peakFlagText(r.flags),
        };
        if (g.firstRow == i) {
            constexpr int decimals = 6;
            const auto found = [&g](double v) { return g.unknown.valid ? significantText(v, kFoundDigits) : std::string(); };
            f.push_back(std::to_string(g.stats.count));
            f.push_back(fixedOrEmpty(g.stats.mean, decimals));
            f.push_back(fixedOrEmpty(g.stats.sd, decimals));
            f.push_back(fixedOrEmpty(g.stats.rsdPercent, 2));
            f.push_back(found(g.unknown.concentration));
            f.push_back(found(g.unknown.low));
            f.push_back(found(g.unknown.high));
            f.push_back(g.unknown.valid ? (g.unknown.extrapolated ? "yes" : "no") : std::string());
        }
        f.resize(columns);
        cells.push_back(std::move(f));
    }
    return cells;
}

std::string peakTableText(std::span<const PeakResult> results, const PeakSummary& summary, const QString& unit,
                          const CalibrationSettings& settings, TableFormat format) {
    const bool csv = format == TableFormat::Csv;
    std::string out;
    for (const std::vector<std::string>& row : peakTableCells(results, summary, unit, settings)) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) out += csv ? ',' : '\t';
            out += csv ? csvField(row[i]) : tabField(row[i]);
        }
        out += csv ? "\r\n" : "\n";
    }
    return out;
}

}  // namespace quendra
