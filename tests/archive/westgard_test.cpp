/*
 * Tests how control results are judged against a mean and standard deviation (SD), first on bare
 * values, then through whole charts and their CSV. The rule tests write a series in SDs;
 * valuesAt() turns it into values around kBaseline, and brokenByIndex() asks westgardBroken()
 * about each position in turn. The chart tests pass points and settings to qcChart() and check
 * which baseline it chose and what followed from it.
 */
#include "archive/westgard.h"

#include <QTimeZone>

#include <cmath>
#include <limits>
#include <map>

#include <gtest/gtest.h>

using namespace quendra;

namespace {

using R = WestgardRule;
// A missed result keeps its place in the series but has no value; valuesAt() passes it on, as
// arithmetic on NaN stays NaN.
constexpr double kMissed = std::numeric_limits<double>::quiet_NaN();
const QcBaseline kBaseline{100, 2};

/// The values of results that lie `z` standard deviations from the baseline's mean.
std::vector<double> valuesAt(const std::vector<double>& z) {
    std::vector<double> values;
    for (double d : z) values.push_back(kBaseline.mean + d * kBaseline.sd);
    return values;
}

// Positions that break nothing get no entry, so comparing the whole map also proves that the other
// results stay clear.
std::map<std::size_t, std::vector<R>> brokenByIndex(const std::vector<double>& values,
                                                    const std::vector<R>& rules = westgardRules()) {
    std::map<std::size_t, std::vector<R>> found;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (auto broken = westgardBroken(values, i, kBaseline, rules); !broken.empty()) found[i] = broken;
    return found;
}

TEST(Westgard, EachSeriesBreaksItsRuleExactlyOnce) {
    struct Case {
        const char* name;
        std::vector<double> z;
        std::map<std::size_t, std::vector<R>> broken;
    };
    // A rule is reported at the result that completes its pattern, not at the earlier ones. In
    // "2-2s", 2.3 at index 2 is only a warning and 2.4 at index 3 adds the rejection. In "R-4s",
    // 2.3 and -2.2 lie beyond 2 SD on opposite sides. "4-1s" is complete at index 6, the fourth
    // value above 1, and "10-x" at index 10, the tenth in a row above the mean. A missed result
    // does not interrupt a pattern.
    const Case cases[] = {
        {"none", {0.5, -0.5, 1.5, -1.5, 1.9, -1.9, 0.2, -0.3, 0.8, -0.1, 1.2, -1.2}, {}},
        {"1-2s", {0.5, -0.5, 2.5, -0.3, 0.1}, {{2, {R::Warning12s}}}},
        {"1-3s", {0.5, -0.5, -3.5, 0.3, -0.1}, {{2, {R::Warning12s, R::Reject13s}}}},
        {"2-2s", {0.5, -0.5, 2.3, 2.4, -0.2, 0.1}, {{2, {R::Warning12s}}, {3, {R::Warning12s, R::Reject22s}}}},
        {"2-2s across a missed result",
         {0.5, -2.3, kMissed, -2.1, 0.4},
         {{1, {R::Warning12s}}, {3, {R::Warning12s, R::Reject22s}}}},
        {"R-4s", {0.5, -0.5, 2.3, -2.2, 0.1}, {{2, {R::Warning12s}}, {3, {R::Warning12s, R::RejectR4s}}}},
        {"4-1s", {-0.5, 0.5, -0.4, 1.2, 1.5, 1.1, 1.3, -0.2, 0.4}, {{6, {R::Reject41s}}}},
        {"10-x", {-0.5, 0.4, 0.3, 0.6, 0.2, 0.8, 0.1, 0.5, 0.7, 0.3, 0.9, -0.2}, {{10, {R::Reject10x}}}},
        // Results just on a limit: only beyond it breaks a rule.
        {"on the limits", {2, -2, 2, 1, 1, 1, 1}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(brokenByIndex(valuesAt(c.z)), c.broken) << c.name;
}

TEST(Westgard, OnlyTheRulesTheLabAppliesAreJudged) {
    const std::vector<double> values = valuesAt({0.5, -0.5, 2.3, 2.4});
    EXPECT_TRUE(brokenByIndex(values, {R::Reject13s}).empty());
    // 2-2s is found although 1-2s is not among the rules, so the warning is no precondition for
    // the rejections.
    EXPECT_EQ(brokenByIndex(values, {R::Reject22s}), (std::map<std::size_t, std::vector<R>>{{3, {R::Reject22s}}}));
    // No SD, no limits: nothing is judged rather than everything failing.
    EXPECT_TRUE(westgardBroken(values, 3, QcBaseline{100, 0}, westgardRules()).empty());
}

TEST(Westgard, RuleNamesGoBothWays) {
    for (R rule : westgardRules()) EXPECT_EQ(westgardRuleNamed(westgardRuleName(rule)), rule);
    // Spaces around the name and the case of its letters do not matter.
    EXPECT_EQ(westgardRuleNamed(QStringLiteral(" r-4S ")), R::RejectR4s);
    EXPECT_FALSE(westgardRuleNamed(QStringLiteral("2of3-2s")));
    EXPECT_FALSE(westgardRuleRejects(R::Warning12s));
    EXPECT_TRUE(westgardRuleRejects(R::Reject10x));
}

TEST(QcChart, BaselineOfTheFirstResultsOrSetByTheLab) {
    // The missed result does not count towards the three: 1, 2 and 3 give mean 2 and SD sqrt((1 +
    // 0 + 1) / 2) = 1, dividing by n - 1. The 100 comes too late to widen the limits.
    const std::vector<double> values{1, kMissed, 2, 3, 100};
    const auto first = baselineOfFirst(values, 3);
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->mean, 2);
    EXPECT_DOUBLE_EQ(first->sd, 1);
    EXPECT_FALSE(baselineOfFirst({5}, 20));
    EXPECT_FALSE(baselineOfFirst({5, 5, 5}, 20));  // no spread: no limits

    std::vector<QcChartPoint> points;
    for (double v : values) points.push_back({QDateTime(), v, QStringLiteral("run"), 0, {}});
    QcChartSettings settings;
    settings.baselineCount = 3;
    const QcChart fromFirst = qcChart(QStringLiteral("QC low"), QStringLiteral("mg/L"), 2.0, points, settings);
    ASSERT_TRUE(fromFirst.baseline);
    EXPECT_FALSE(fromFirst.baselineSet);
    EXPECT_DOUBLE_EQ(fromFirst.points[4].z, 98);
    EXPECT_TRUE(fromFirst.points[4].rejected());
    EXPECT_EQ(fromFirst.points[4].brokenText(), QStringLiteral("1-2s, 1-3s"));

    // A set baseline wins over baselineCount, which is still 3. Now z is (100 - 2) / 40 = 2.45:
    // beyond 2 SD but not 3, so a warning only.
    settings.setBaseline = QcBaseline{2, 40};
    const QcChart set = qcChart(QStringLiteral("QC low"), QStringLiteral("mg/L"), 2.0, points, settings);
    EXPECT_TRUE(set.baselineSet);
    EXPECT_DOUBLE_EQ(set.baseline->mean, 2);
    EXPECT_EQ(set.points[4].brokenText(), QStringLiteral("1-2s"));
    EXPECT_FALSE(set.points[4].rejected());

    // An SD of 0 leaves the chart without a baseline; it does not fall back to the first three
    // results.
    settings.setBaseline = QcBaseline{2, 0};
    const QcChart none = qcChart(QStringLiteral("QC low"), QString(), std::nullopt, points, settings);
    EXPECT_FALSE(none.baseline);
    EXPECT_TRUE(none.points[4].broken.empty());
}

TEST(QcChart, CsvHasEveryResultWithItsLimitsAndRules) {
    std::vector<QcChartPoint> points;
    const QDateTime day(QDate(2026, 3, 1), QTime(8, 0), QTimeZone::utc());
    // These multiples of the SD are exact in binary, so the CSV shows 104.5 and 2.25 without
    // rounding digits. The comma in the label forces quotes.
    for (double z : {0.5, -0.5, 2.5, 2.25, kMissed})
        points.push_back({day, kBaseline.mean + z * kBaseline.sd, QStringLiteral("a,b.qnd"), 0, {}});
    QcChartSettings settings;
    settings.setBaseline = kBaseline;
    const QByteArray csv = qcChartCsv(qcChart(QStringLiteral("QC"), QStringLiteral("mg/L"), 100.0, points, settings));
    const QStringList lines = QString::fromUtf8(csv).split('\n');
    // The header, five results and the empty piece after the last line end. Splitting at \n leaves
    // the \r of each line in place.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0],
              "measured_at,label,value,z,mean,minus_3sd,minus_2sd,minus_1sd,plus_1sd,plus_2sd,plus_3sd,"
              "rules_broken,status\r");
    EXPECT_EQ(lines[1], "2026-03-01T08:00:00.000+00:00,\"a,b.qnd\",101,0.5,100,94,96,98,102,104,106,,pass\r");
    EXPECT_EQ(lines[3], "2026-03-01T08:00:00.000+00:00,\"a,b.qnd\",105,2.5,100,94,96,98,102,104,106,1-2s,warning\r");
    EXPECT_EQ(lines[4],
              "2026-03-01T08:00:00.000+00:00,\"a,b.qnd\",104.5,2.25,100,94,96,98,102,104,106,\"1-2s, 2-2s\",fail\r");
    // A missed result keeps its row, time and limits, but value, z, rules and status stay empty.
    EXPECT_EQ(lines[5], "2026-03-01T08:00:00.000+00:00,\"a,b.qnd\",,,100,94,96,98,102,104,106,,\r");
}

}  // namespace
