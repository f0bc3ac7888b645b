// The results table for a laboratory's records, read back by a CSV reader.
#include "analysis/results_csv.h"
#include "analysis/number_text.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cmath>

using namespace quendra;

namespace {

/// A plain RFC 4180 reader: quoted fields, doubled quotes, CR LF records.
std::vector<std::vector<std::string>> readCsv(const std::string& text) {
    // Starts with one empty row, so rows.back() is valid from the first character on.
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote inside a quoted field stands for one: ""x"" reads as "x" in its
            // quotes. The index moves past the second quote, which would otherwise end the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            // The exchange hands over the finished field and leaves an empty one for the next
            // column, so two commas in a row give an empty cell.
            rows.back().push_back(std::exchange(field, {}));
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Only CR LF outside quotes ends a record; a lone CR or LF falls through to the last
            // branch and becomes part of the field.
            rows.back().push_back(std::exchange(field, {}));
            rows.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    // The last CR LF has already opened another row, which is dropped here. A text without that
    // line end would lose its last record instead, so the row count in the test also depends on
    // the closing line end.
    rows.pop_back();  // after the last line end
    return rows;
}

}  // namespace

TEST(LabResults, CsvReadsBackColumnByColumn) {
    // b = 1.94, a = 0.15, s(y/x) = sqrt(0.041), as in the calibration tests.
    const std::vector<CalibrationPoint> standards = {{1, 2.1}, {2, 3.9}, {3, 6.2}, {4, 7.8}};
    // Four standards less two fitted parameters leave two degrees of freedom, hence studentT975(2)
    // below.
    const CalibrationFit fit = fitCalibration(CalibrationModel::Linear, standards);
    // The names are chosen to strain the CSV: one starts with "=" and holds quotes, and is
    // expected back with an apostrophe in front; the other holds a comma. The unknown has no
    // nominal value and a dilution of 10, the QC a nominal of 2 and no dilution.
    std::vector<GroupReading> groups = {
        {QStringLiteral("=HYPERLINK(\"x\")"), SampleType::Unknown, std::nullopt, 10.0,
         replicateStats(std::vector{5.0, 5.1})},
        {QStringLiteral("QC, mid"), SampleType::QcCheck, 2.0, 1.0, replicateStats(std::vector{4.03})},
    };
    groups[1].comment = QStringLiteral("lot 17");
    // Seconds after the start of the measurement: 30 s after 09:05:00 is expected as 09:05:30. The
    // unknown has no times, so its cell stays empty.
    groups[1].injectionTimes = {30.0};
    const LabEvaluation e = evaluateLab(groups, {}, fit, AcceptanceCriteria{}, 1, true);
    // A fixed offset of 3600 s gives "+01:00" in the expected text whatever the time zone of the
    // machine.
    const QDateTime at(QDate(2026, 3, 14), QTime(9, 5, 0), QTimeZone(3600));
    ResultsSource source{QStringLiteral("Río 1.qnd"),
                         at,
                         QStringLiteral("Linear, height"),
                         QStringLiteral("mg/L"),
                         QStringLiteral("Ana"),
                         QStringLiteral("NO3 ISE"),
                         QStringLiteral("0123456789ab"),
                         QStringLiteral("1.0"),
                         QStringLiteral("V")};
    source.record = QStringLiteral("changed");

    const std::string withBom = resultsCsv(e, source, true);
    // Has to hold before substr(3), which throws on a text shorter than three bytes.
    ASSERT_EQ(withBom.substr(0, 3), "\xEF\xBB\xBF");
    const std::string csv = resultsCsv(e, source, false);
    EXPECT_EQ(withBom.substr(3), csv);
    const auto rows = readCsv(csv);
    // The heading and one row for each group; asserted because the rows are indexed below.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], resultsColumns());
    // found 2.5258 (mean 5.05), interval from t(2) = 4.303 with m = 2.
    const double b = 1.94, x0 = (5.05 - 0.15) / b;
    // No blanks: LOD and LOQ 3.3 and 10 × s(y/x) / b, times the dilution of 10.
    const double lod = 3.3 * std::sqrt(0.041) / b, loq = 10 * std::sqrt(0.041) / b;
    // The root holds 1/m + 1/n + (y - mean y)² / (b² Sxx), with m = 2 replicates, n = 4 standards,
    // mean y = 5.0 and Sxx = 5. That makes half about 0.389, an interval of about 2.137 to 2.915.
    const double half =
        studentT975(2) * std::sqrt(0.041) / b * std::sqrt(0.5 + 0.25 + std::pow(5.05 - 5.0, 2) / (b * b * 5));
    // The dilution reaches some columns only: 2.5258 and its interval are as measured, while
    // 25.258 and both limits are multiplied by 10. The 1.40 is the relative deviation in percent,
    // 0.0707 / 5.05. Without a nominal value the recovery is empty.
    const std::vector<std::string> unknown = {"Río 1.qnd",
                                              "2026-03-14T09:05:00+01:00",
                                              "Linear, height",
                                              "'=HYPERLINK(\"x\")",
                                              "unknown",
                                              "2",
                                              "5.05",
                                              "1.40",
                                              "2.5258",
                                              significantText(x0 - half, 5),
                                              significantText(x0 + half, 5),
                                              "mg/L",
                                              "10",
                                              "25.258",
                                              "",
                                              "pass",
                                              "",
                                              "",
                                              "25.258",
                                              significantText(10 * lod, 5),
                                              significantText(10 * loq, 5),
                                              "V",
                                              "Ana",
                                              "NO3 ISE",
                                              "0123456789ab",
                                              "1.0",
                                              "",
                                              "",
                                              "",
                                              "",
                                              "changed"};
    EXPECT_EQ(rows[1], unknown);
    // A single reading has no relative deviation, so that cell is empty. (4.03 - 0.15) / 1.94 = 2,
    // which is 100.0 % of the nominal 2. With m = 1 the interval is wider: the root is sqrt(1.3),
    // which gives 2 ± 0.512.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"Río 1.qnd",
                                                 "2026-03-14T09:05:00+01:00",
                                                 "Linear, height",
                                                 "QC, mid",
                                                 "qc",
                                                 "1",
                                                 "4.03",
                                                 "",
                                                 "2",
                                                 "1.488",
                                                 "2.512",
                                                 "mg/L",
                                                 "1",
                                                 "2",
                                                 "100.0",
                                                 "pass",
                                                 "",
                                                 "",
                                                 "2",
                                                 significantText(lod, 5),
                                                 significantText(loq, 5),
                                                 "V",
                                                 "Ana",
                                                 "NO3 ISE",
                                                 "0123456789ab",
                                                 "1.0",
                                                 "lot 17",
                                                 "2",
                                                 "2026-03-14T09:05:30+01:00",
                                                 "",
                                                 "changed"}));
}

TEST(LabResults, TheMethodVersionFollowsEveryKeyOfTheMethod) {
    const AnalysisMethod method;
    const QString version = methodVersion(method);
    EXPECT_EQ(version.size(), 12);
    // Two separate default methods give the same version, so it depends on the contents and not on
    // the object.
    EXPECT_EQ(version, methodVersion(AnalysisMethod{}));
    AnalysisMethod changed;
    changed.calibration.acceptance.maxRsdPercent = 4.0;
    EXPECT_NE(methodVersion(changed), version);
    // Copied from the changed method, so the pair compared below differs in the name alone.
    AnalysisMethod named = changed;
    named.name = QStringLiteral("NO3 ISE");
    EXPECT_EQ(methodVersion(named), methodVersion(changed)) << "a name is no change of the method";
    // Only the RSD limit differs from a default method, so the model, the signal and the unit "V"
    // expected below are the defaults.
    const ResultsSource source =
        resultsSource(QStringLiteral("a.qnd"), {}, changed, QStringLiteral("mg/L"), QStringLiteral("Ana"));
    EXPECT_EQ(source.methodVersion, methodVersion(changed));
    EXPECT_EQ(source.method, QStringLiteral("Linear, height"));
    EXPECT_EQ(source.quantityUnit, QStringLiteral("V"));
}
