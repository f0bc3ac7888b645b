#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace quendra {

/// The control rules a QC result is judged by across runs, each on the results of one material
/// in the order they were measured. `Warning12s` only warns; the others reject.
enum class WestgardRule {
    Warning12s,  ///< this result beyond ±2 SD
    Reject13s,   ///< this result beyond ±3 SD
    Reject22s,   ///< this and the one before beyond 2 SD on the same side
    RejectR4s,   ///< this and the one before beyond 2 SD on opposite sides (a range over 4 SD)
    Reject41s,   ///< this and the three before beyond 1 SD on the same side
    Reject10x,   ///< this and the nine before on the same side of the mean
};

/// Every rule, in the order they are told.
const std::vector<WestgardRule>& westgardRules();
/// The rule's name as results and charts write it: "1-2s", "1-3s", "2-2s", "R-4s", "4-1s", "10-x".
QString westgardRuleName(WestgardRule rule);
/// The rule of that name (as westgardRuleName writes it, case ignored); none for another text.
std::optional<WestgardRule> westgardRuleNamed(const QString& name);
/// Whether the rule rejects (every rule but the 1-2s warning).
bool westgardRuleRejects(WestgardRule rule);

/// Mean and standard deviation a material's results are judged against, in its unit.
struct QcBaseline {
    double mean = 0;
    double sd = 0;
    /// Whether the limits mean a thing: finite values and a standard deviation above zero.
    bool valid() const;
    /// The limit `k` standard deviations from the mean (k = -3 … 3).
    double limit(int k) const { return mean + k * sd; }
};

/// How a lab sets a material's baseline and which rules it applies.
struct QcChartSettings {
    /// The mean and SD of the first `baselineCount` results (at least 2) ...
    int baselineCount = 20;
    /// ... unless the lab set them: then these, whatever the results.
    std::optional<QcBaseline> setBaseline;
    /// The rules judged; a rule left out is neither told nor fails a result.
    std::vector<WestgardRule> rules = westgardRules();
    /// Whether a rejected QC result fails the other results of its run as well.
    bool failRun = true;
};

/// The mean and sample SD (n - 1) of the first `count` finite values; none with fewer than two.
std::optional<QcBaseline> baselineOfFirst(const std::vector<double>& values, int count);

/// The rules, of `rules`, that the result at `index` of `values` breaks, judged with the results
/// before it; in the order of westgardRules(). A value that is not finite breaks none and is
/// passed over by the rules that look back, as a missed QC result is.
std::vector<WestgardRule> westgardBroken(const std::vector<double>& values, std::size_t index,
                                         const QcBaseline& baseline, const std::vector<WestgardRule>& rules);

/// One QC result on a material's control chart.
struct QcChartPoint {
    QDateTime measuredAt;  ///< invalid when unknown
    double value = 0;      ///< in the material's unit; not finite for a result without a value
    QString label;         ///< what the result came from (the data file, say)
    double z = 0;          ///< (value - mean) / SD
    std::vector<WestgardRule> broken;
    /// Whether a broken rule rejects this result.
    bool rejected() const;
    /// The broken rules' names, ", " between them; empty when none is broken.
    QString brokenText() const;
};

/// A material's Levey-Jennings chart: its results in order with the limits and the rules each breaks.
struct QcChart {
    QString material;
    QString unit;
    std::optional<double> nominal;
    /// None when the settings give no baseline (too few results, or a set SD of zero).
    std::optional<QcBaseline> baseline;
    bool baselineSet = false;  ///< the lab's values rather than the first results
    std::vector<QcChartPoint> points;
};

/// The chart of `points` (their values, times and labels filled; in the order measured) as the
/// settings judge them.
QcChart qcChart(QString material, QString unit, std::optional<double> nominal, std::vector<QcChartPoint> points,
                const QcChartSettings& settings);

/// The chart as CSV: a header line, then per result its time, label, value, z, the six limits and
/// the rules broken ("," separated, RFC 4180 quoting, CRLF line ends).
QByteArray qcChartCsv(const QcChart& chart);

}  // namespace quendra
