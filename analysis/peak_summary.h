#pragma once

#include "analysis/calibration.h"
#include "analysis/peak_evaluation.h"
#include "analysis/sample_table.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quendra {

/// Which number of a peak the statistics and the calibration use.
enum class PeakQuantity : std::uint8_t { Height, Area };

/// How the rows of a peak table are summed up.
struct CalibrationSettings {
    PeakQuantity quantity = PeakQuantity::Height;
    CalibrationModel model = CalibrationModel::Linear;
    double charge = 1.0;    ///< z of the ion, for the ideal Nernstian slope (≠ 0)
    double celsius = 25.0;  ///< temperature of the ideal Nernstian slope, °C

    bool operator==(const CalibrationSettings&) const = default;
};

/// The height (V) or area (V·s) of a peak.
double peakQuantity(const PeakResult& result, PeakQuantity quantity);

/// Consecutive rows of the same name and concentration: replicates of one sample.
struct SampleGroup {
    QString name;
    std::optional<double> concentration;
    std::size_t firstRow = 0;
    std::size_t rowCount = 0;
    ReplicateStats stats;   ///< over the usable rows (whole cycles with both baselines)
    bool standard = false;  ///< it has a concentration
    UnknownResult unknown;  ///< read off the calibration, for named groups without a concentration
};

/// A peak table summed up: the sample of every row, the replicate groups, the calibration.
struct PeakSummary {
    std::vector<SampleRow> samples;   ///< one per result
    std::vector<std::size_t> groupOfRow;  ///< one per result; index into groups
    std::vector<SampleGroup> groups;  ///< groups of rows; unnamed rows without concentration stand alone
    std::vector<CalibrationPoint> standards;  ///< usable standard rows
    CalibrationFit fit;
};

/// Sums up `results` with the samples of `table`. Unnamed rows without a concentration are
/// neither standards nor unknowns.
PeakSummary summarizePeaks(std::span<const PeakResult> results, const SampleTable& table,
                           const CalibrationSettings& settings);

/// How a peak table is written out.
enum class TableFormat : std::uint8_t {
    Csv,  ///< comma-separated, fields quoted where needed, CR LF line ends
    Tab,  ///< tab-separated, as the clipboard takes it, LF line ends
};

/// The peak table as cells: a header row with the units, then one row per result; the group's
/// statistics and read-off concentration stand on its first row. Numbers use "." as separator;
/// what cannot be measured is an empty cell. Columns 2 and 3 are the sample and its concentration.
std::vector<std::vector<std::string>> peakTableCells(std::span<const PeakResult> results, const PeakSummary& summary,
                                                     const QString& unit, const CalibrationSettings& settings);

/// The peak table as text: a header row with the units, then one row per result; the group's
/// statistics and read-off concentration stand on its first row. "." is the decimal separator.
std::string peakTableText(std::span<const PeakResult> results, const PeakSummary& summary, const QString& unit,
                          const CalibrationSettings& settings, TableFormat format);

}  // namespace quendra
