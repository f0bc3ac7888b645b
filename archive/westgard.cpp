/*
 * Judges a series of QC results against a mean and standard deviation and writes the outcome as
 * CSV. The chart function first settles the baseline, either the one set by the lab or one
 * computed from the first results, then gives each point its deviation and the rules it breaks,
 * looking only at that point and those before it. Without a usable baseline no point is judged,
 * and the CSV leaves limits and status blank.
 */
#include "archive/westgard.h"

#include "base/csv_field.h"
#include "base/numbers.h"

#include <algorithm>
#include <cmath>

namespace quendra {

// This order is also the order in which broken rules are reported, and name lookup walks the same
// list, so a new rule must be added here as well as to the switches.
const std::vector<WestgardRule>& westgardRules() {
    static const std::vector<WestgardRule> all{WestgardRule::Warning12s, WestgardRule::Reject13s,
                                               WestgardRule::Reject22s,  WestgardRule::RejectR4s,
                                               WestgardRule::Reject41s,  WestgardRule::Reject10x};
    return all;
}

QString westgardRuleName(WestgardRule rule) {
    switch (rule) {
    case WestgardRule::Warning12s: return QStringLiteral("1-2s");
    case WestgardRule::Reject13s: return QStringLiteral("1-3s");
    case WestgardRule::Reject22s: return QStringLiteral("2-2s");
    case WestgardRule::RejectR4s: return QStringLiteral("R-4s");
    case WestgardRule::Reject41s: return QStringLiteral("4-1s");
    case WestgardRule::Reject10x: return QStringLiteral("10-x");
    }
    return {};
}

// Comparing against the written names keeps reading and writing in step; surrounding spaces are
// ignored, so " 1-2S " finds the warning rule.
std::optional<WestgardRule> westgardRuleNamed(const QString& name) {
    for (WestgardRule rule : westgardRules())
        if (westgardRuleName(rule).compare(name.trimmed(), Qt::CaseInsensitive) == 0) return rule;
    return std::nullopt;
}

bool westgardRuleRejects(WestgardRule rule) { return rule != WestgardRule::Warning12s; }

// The check on the SD guards the divisions by it further down.
bool QcBaseline::valid() const { return std::isfinite(mean) && std::isfinite(sd) && sd > 0; }

// Values that are not finite are skipped without using up the count: with a count of 3, the values
// 9, NaN, 10, 11 give mean 10 and SD 1, from squares adding up to 2 divided by 2.
std::optional<QcBaseline> baselineOfFirst(const std::vector<double>& values, int count) {
    std::vector<double> first;
    for (double v : values) {
        if (static_cast<int>(first.size()) >= count) break;
        if (std::isfinite(v)) first.push_back(v);
    }
    if (first.size() < 2) return std::nullopt;
    double mean = 0;
    for (double v : first) mean += v;
    mean /= static_cast<double>(first.size());
    double squares = 0;
    for (double v : first) squares += (v - mean) * (v - mean);
    const QcBaseline b{mean, std::sqrt(squares / static_cast<double>(first.size() - 1))};
    // Identical values give an SD of 0, hence no baseline.
    return b.valid() ? std::optional(b) : std::nullopt;
}

std::vector<WestgardRule> westgardBroken(const std::vector<double>& values, std::size_t index,
                                         const QcBaseline& baseline, const std::vector<WestgardRule>& rules) {
    // Past this check the result itself is finite, so z[0] exists and belongs to it; the switch
    // relies on that.
    if (index >= values.size() || !std::isfinite(values[index]) || !baseline.valid()) return {};
    // The deviations of this result and of the finite ones before it, newest first: the rules
    // that look back need at most ten.
    std::vector<double> z;
    // The index is unsigned, so it is tested before it is lowered: the body sees index down to 0
    // and the loop ends without wrapping.
    for (std::size_t i = index + 1; i-- > 0 && z.size() < 10;)
        if (std::isfinite(values[i])) z.push_back((values[i] - baseline.mean) / baseline.sd);
    // The size test comes first: with too short a history the rule does not break, and the
    // iterator stays within the list.
    auto lastAll = [&](std::size_t n, auto&& holds) {
        return z.size() >= n && std::all_of(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(n), holds);
    };
    // The comparisons are strict, so a deviation exactly on a limit is not beyond it; with a limit
    // of 0, a result equal to the mean ends a run on one side.
    auto sameSide = [&](std::size_t n, double beyond) {
        return lastAll(n, [&](double d) { return d > beyond; }) || lastAll(n, [&](double d) { return d < -beyond; });
    };
    std::vector<WestgardRule> broken;
    // Walking the full list rather than the caller's makes the output order independent of the
    // settings and reports a rule listed twice only once.
    for (WestgardRule rule : westgardRules()) {
        if (std::find(rules.begin(), rules.end(), rule) == rules.end()) continue;
        bool breaks = false;
        switch (rule) {
        case WestgardRule::Warning12s: breaks = std::abs(z[0]) > 2; break;
        case WestgardRule::Reject13s: breaks = std::abs(z[0]) > 3; break;
        // Deviations of 2.1 and 2.4 break this rule; 2.1 and -2.4 break the next one instead.
        case WestgardRule::Reject22s: breaks = sameSide(2, 2); break;
        case WestgardRule::RejectR4s:
            breaks = z.size() >= 2 && ((z[0] > 2 && z[1] < -2) || (z[0] < -2 && z[1] > 2));
            break;
        case WestgardRule::Reject41s: breaks = sameSide(4, 1); break;
        case WestgardRule::Reject10x: breaks = sameSide(10, 0); break;
        }
        if (breaks) broken.push_back(rule);
    }
    return broken;
}

bool QcChartPoint::rejected() const { return std::any_of(broken.begin(), broken.end(), westgardRuleRejects); }

QString QcChartPoint::brokenText() const {
    QStringList names;
    for (WestgardRule rule : broken) names << westgardRuleName(rule);
    return names.join(QStringLiteral(", "));
}

QcChart qcChart(QString material, QString unit, std::optional<double> nominal, std::vector<QcChartPoint> points,
                const QcChartSettings& settings) {
    QcChart chart{std::move(material), std::move(unit), nominal, std::nullopt, false, std::move(points)};
    std::vector<double> values;
    values.reserve(chart.points.size());
    for (const QcChartPoint& p : chart.points) values.push_back(p.value);
    // A set baseline that is not valid leaves the chart without one; it does not fall back to the
    // results.
    if (settings.setBaseline) {
        chart.baselineSet = true;
        if (settings.setBaseline->valid()) chart.baseline = settings.setBaseline;
    } else {
        // An SD needs two values, so a smaller count is raised to 2.
        chart.baseline = baselineOfFirst(values, std::max(2, settings.baselineCount));
    }
    if (!chart.baseline) return chart;
    // The results that formed the baseline are judged too. A missing value gets a NaN deviation
    // and no broken rules.
    for (std::size_t i = 0; i < chart.points.size(); ++i) {
        QcChartPoint& p = chart.points[i];
        p.z = (p.value - chart.baseline->mean) / chart.baseline->sd;
        p.broken = westgardBroken(values, i, *chart.baseline, settings.rules);
    }
    return chart;
}

QByteArray qcChartCsv(const QcChart& chart) {
    std::string out =
        "measured_at,label,value,z,mean,minus_3sd,minus_2sd,minus_1sd,plus_1sd,plus_2sd,plus_3sd,"
        "rules_broken,status\r\n";
    // Unlike the text fields, a number that is not finite becomes an empty field; the commas are
    // written by the caller.
    auto num = [&](double v) {
        if (std::isfinite(v)) appendShortest(out, v);
    };
    for (const QcChartPoint& p : chart.points) {
        if (p.measuredAt.isValid()) out += p.measuredAt.toString(Qt::ISODateWithMs).toStdString();
        out += ',';
        out += quotedCsvField(p.label.toStdString());
        out += ',';
        num(p.value);
        out += ',';
        if (chart.baseline) num(p.z);
        // The 0 comes first because the mean's column precedes the limits: mean 50 and SD 2 give
        // 50, 44, 46, 48, 52, 54, 56.
        for (int k : {0, -3, -2, -1, 1, 2, 3}) {
            out += ',';
            if (chart.baseline) num(chart.baseline->limit(k));
        }
        out += ',';
        out += quotedCsvField(p.brokenText().toStdString());
        out += ',';
        // Rejection is tested before the warning because one result can break both kinds: a
        // deviation of 3.2 breaks 1-2s and 1-3s when both apply, and must read "fail".
        out += !chart.baseline || !std::isfinite(p.value) ? ""
               : p.rejected()                             ? "fail"
               : !p.broken.empty()                        ? "warning"
                                                          : "pass";
        out += "\r\n";
    }
    return QByteArray::fromStdString(out);
}

}  // namespace quendra
