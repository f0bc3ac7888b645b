// Detection limits, acceptance, QC recovery, dilution and the results table for a laboratory,
// against figures worked out by hand.
#include "analysis/lab_results.h"
#include "analysis/acceptance.h"
#include "analysis/detection_limits.h"
#include "analysis/edit_history.h"
#include "analysis/iso_time.h"
#include "analysis/number_text.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cmath>

#include <pwd.h>
#include <unistd.h>

using namespace quendra;

namespace {

// b = 1.94, a = 0.15, s(y/x) = sqrt(0.041), standards 1 to 4 (see the calibration tests).
CalibrationFit handFit() {
    // The means are 2.5 and 5.0, so the slope is 9.7 / 5 = 1.94 and the intercept 5.0 − 1.94 × 2.5
    // = 0.15. Every concentration expected below is (response − 0.15) / 1.94.
    const std::vector<CalibrationPoint> standards = {{1, 2.1}, {2, 3.9}, {3, 6.2}, {4, 7.8}};
    return fitCalibration(CalibrationModel::Linear, standards);
}

// Builds one group as the evaluation takes it, with the replicate statistics worked out from the
// values. An empty list gives a count of 0, which stands for a sample without a usable injection.
GroupReading group(const char* name, SampleType type, std::vector<double> values,
                   std::optional<double> concentration = std::nullopt, double dilution = 1.0) {
    return {QString::fromUtf8(name), type, concentration, dilution, replicateStats(values)};
}

// The reference points into `e`, so the evaluation must outlive it. A missing name throws, which
// fails the test with that name instead of reading a result that is not there.
const LabResult& resultNamed(const LabEvaluation& e, const char* name) {
    for (const LabResult& r : e.results)
        if (r.reading.name == QString::fromUtf8(name)) return r;
    throw std::runtime_error(name);
}

}  // namespace

TEST(DetectionLimits, FromBlanksNetOfWhatTheBlankReads) {
    const CalibrationFit line = handFit();  // b = 1.94, a = 0.15
    // Blanks 0.20, 0.25, 0.30: mean 0.25, SD 0.05; the blank reads 0.10 / 1.94.
    const std::vector<double> blanks = {0.20, 0.25, 0.30};
    const DetectionLimits fromBlanks = detectionLimits(line, blanks);
    EXPECT_EQ(fromBlanks.source, DetectionLimitSource::Blanks);
    EXPECT_EQ(fromBlanks.blankCount, 3);
    EXPECT_NEAR(fromBlanks.lod, 0.15 / 1.94, 1e-12);
    EXPECT_NEAR(fromBlanks.loq, 0.50 / 1.94, 1e-12);
    EXPECT_NEAR(fromBlanks.blankReads, 0.10 / 1.94, 1e-12);
    // A result is below the LOD where its response lies less than 3 SD above the blank's.
    EXPECT_NEAR(fromBlanks.detectionLevel(), 0.25 / 1.94, 1e-12);
    EXPECT_NEAR(fromBlanks.quantificationLevel(), 0.60 / 1.94, 1e-12);
    EXPECT_TRUE(fromBlanks.description().contains(QStringLiteral("3 blank injections")));

    // Blanks below the intercept: read off the line, blank + 3 SD gave a negative LOD; net of the
    // blank the limits are the same as above.
    const DetectionLimits under = detectionLimits(line, std::vector<double>{-0.25, -0.20, -0.15});
    EXPECT_NEAR(under.lod, 0.15 / 1.94, 1e-12);
    EXPECT_NEAR(under.loq, 0.50 / 1.94, 1e-12);

    // A falling calibration takes the blanks' SD downwards: mirrored line, same limits.
    const std::vector<CalibrationPoint> falling = {{1, -2.1}, {2, -3.9}, {3, -6.2}, {4, -7.8}};
    const std::vector<double> negativeBlanks = {-0.20, -0.25, -0.30};
    EXPECT_NEAR(detectionLimits(fitCalibration(CalibrationModel::Linear, falling), negativeBlanks).lod, 0.15 / 1.94,
                1e-12);

    // Nernstian, 59 mV per decade with intercept 0.336: blanks 0.039, 0.041, 0.043 (SD 0.002) read
    // 1e-5; the limits lie 6 and 20 mV above, less 1e-5.
    const std::vector<CalibrationPoint> nernst = {{1e-4, 0.100}, {1e-3, 0.159}, {1e-2, 0.218}};
    const DetectionLimits ise =
        detectionLimits(fitCalibration(CalibrationModel::Nernstian, nernst), std::vector<double>{0.039, 0.041, 0.043});
    EXPECT_EQ(ise.source, DetectionLimitSource::Blanks);
    EXPECT_TRUE(ise.curve);
    EXPECT_NEAR(ise.blankReads, 1e-5, 1e-15);
    EXPECT_NEAR(ise.lod, 1e-5 * (std::pow(10.0, 0.006 / 0.059) - 1), 1e-15);
    EXPECT_NEAR(ise.loq, 1e-5 * (std::pow(10.0, 0.020 / 0.059) - 1), 1e-15);

    // Quadratic 0.95 + 0.45 c + 0.75 c²: blanks of mean 1.00 and SD 0.01 read the root at 1.00.
    const CalibrationFit parabola =
        fitCalibration(CalibrationModel::Quadratic, std::vector<CalibrationPoint>{{0, 1}, {1, 2}, {2, 5}, {3, 9}});
    const auto root = [](double y) { return (-0.45 + std::sqrt(0.45 * 0.45 + 3.0 * (y - 0.95))) / 1.5; };
    const DetectionLimits curved = detectionLimits(parabola, std::vector<double>{0.99, 1.00, 1.01});
    EXPECT_NEAR(curved.blankReads, root(1.00), 1e-9);
    EXPECT_NEAR(curved.lod, root(1.03) - root(1.00), 1e-9);
    EXPECT_NEAR(curved.loq, root(1.10) - root(1.00), 1e-9);
}

TEST(DetectionLimits, FromTheCalibrationOrRefusedWithTheReason) {
    const CalibrationFit fit = handFit();
    // Two blanks are too few: 3.3 and 10 × s(y/x) / |b|.
    const DetectionLimits fromFit = detectionLimits(fit, std::vector<double>{0.2, 0.3});
    EXPECT_EQ(fromFit.source, DetectionLimitSource::Calibration);
    EXPECT_NEAR(fromFit.lod, 3.3 * std::sqrt(0.041) / 1.94, 1e-12);
    EXPECT_NEAR(fromFit.loq, 10 * std::sqrt(0.041) / 1.94, 1e-12);
    EXPECT_NEAR(fromFit.detectionLevel(), fromFit.lod, 1e-15);
    EXPECT_TRUE(fromFit.description().contains(QStringLiteral("s(y/x)")));

    struct Case {
        const char* what;
        CalibrationFit fit;
        std::vector<double> blanks;
        const char* why;
    };
    const std::vector<CalibrationPoint> exact = {{1, 1}, {2, 2}, {3, 3}};
    const std::vector<CalibrationPoint> nernst = {{1e-4, 0.100}, {1e-3, 0.160}, {1e-2, 0.217}};
    const Case cases[] = {
        {"blanks that do not scatter",
         fit,
         {0.25, 0.25, 0.25},
         "from 3 blank injections: the LOD comes to 0, not above zero"},
        {"a calibration without scatter",
         fitCalibration(CalibrationModel::Linear, exact),
         {},
         "from the calibration: the LOD comes to 0, not above zero"},
        {"Nernstian without blanks",
         fitCalibration(CalibrationModel::Nernstian, nernst),
         {},
         "a Nernstian calibration needs at least 3 blank injections"},
        {"no calibration", CalibrationFit{}, {0.2, 0.25, 0.3}, "no calibration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DetectionLimits d = detectionLimits(c.fit, c.blanks);
        EXPECT_FALSE(d.valid());
        EXPECT_EQ(d.why, QString::fromUtf8(c.why));
        EXPECT_TRUE(std::isnan(d.detectionLevel()));
        EXPECT_TRUE(d.description().startsWith(QStringLiteral("not available: ")));
        EXPECT_EQ(detectionLimitText(d, QStringLiteral("mg/L")), QStringLiteral("LOD and LOQ not available: ") + d.why);
    }
}

TEST(Acceptance, CalibrationCriteria) {
    const AcceptanceCriteria defaults;
    struct Case {
        const char* what;
        double slopePerDecade;  // V
        double charge;
        bool heights;
        const char* reason;  // empty: pass
    };
    const Case cases[] = {
        {"z 1 inside", 0.0592, 1, true, ""},
        {"z 1 too flat", 0.0521, 1, true, "slope × z 52.1 mV per decade outside 55 to 62 mV per decade"},
        {"z 2 scaled", 0.0296, 2, true, ""},
        {"z 2 at the z 1 slope", 0.0592, 2, true, "slope × z 118.4 mV per decade outside 55 to 62 mV per decade"},
        {"anion", -0.0592, -1, true, ""},
        {"anion read as a cation", -0.0592, 1, true, "slope × z -59.2 mV per decade outside 55 to 62 mV per decade"},
        {"areas have no Nernstian slope", 0.001, 1, false, ""},
        // Rounded to 4 digits these would read as the limit itself.
        {"just below the low end", 0.0549996, 1, true,
         "slope × z 54.9996 mV per decade outside 55 to 62 mV per decade"},
        {"just above the high end", 0.06200004, 1, true,
         "slope × z 62.00004 mV per decade outside 55 to 62 mV per decade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CalibrationPoint> standards;
        for (double e : {-4.0, -3.0, -2.0}) standards.push_back({std::pow(10.0, e), 0.3 + c.slopePerDecade * e});
        const Verdict v =
            checkCalibration(fitCalibration(CalibrationModel::Nernstian, standards), defaults, c.charge, c.heights);
        EXPECT_EQ(v.reasonText(), QString::fromUtf8(c.reason));
        EXPECT_EQ(v.status(), v.pass() ? QStringLiteral("pass") : QStringLiteral("fail"));
    }

    // r² 0.99566 against 0.999, a linear slope range, and no calibration at all.
    AcceptanceCriteria strict;
    strict.minRSquared = 0.999;
    strict.slopeMin = 2.0;
    const Verdict v = checkCalibration(handFit(), strict, 1, true);
    EXPECT_EQ(v.reasons, QStringList({QStringLiteral("slope 1.94 below 2"), QStringLiteral("r² 0.9957 below 0.999")}));
    EXPECT_EQ(checkCalibration(CalibrationFit{}, defaults, 1, true).reasonText(), QStringLiteral("no calibration"));
    EXPECT_TRUE(checkCalibration(handFit(), defaults, 1, true).pass());
}

TEST(LabResults, TypesDilutionLoqRecoveryAndStatus) {
    const CalibrationFit fit = handFit();
    AcceptanceCriteria criteria;
    criteria.maxBlank = 0.04;
    const std::vector<double> blankInjections = {0.20, 0.25, 0.30};  // LOQ 0.6 / 1.94 = 0.3093
    std::vector<GroupReading> groups = {
        group("S1", SampleType::Standard, {2.1}, 1.0),
        group("River", SampleType::Unknown, {5.0, 5.0}, std::nullopt, 2.0),
        group("High", SampleType::Unknown, {9.0}),
        group("Trace", SampleType::Unknown, {0.5}),
        group("Low", SampleType::Unknown, {1.8}),
        group("Noisy", SampleType::Unknown, {4.0, 6.0}),
        group("QC ok", SampleType::QcCheck, {4.03}, 2.0),
        group("QC low", SampleType::QcCheck, {3.35}, 2.0),
        group("QC diluted", SampleType::QcCheck, {4.03}, 8.0, 4.0),
        group("Blank", SampleType::Blank, blankInjections),
        group("Rinse", SampleType::Skip, {1.0}),
        group("Lost", SampleType::Unknown, {}),
        group("Faint", SampleType::Unknown, {0.30}),
        group("Nothing", SampleType::Unknown, {0.01, -0.02}),
    };
    groups.back().noPeak = true;
    const LabEvaluation e = evaluateLab(groups, blankInjections, fit, criteria, 1, true);
    ASSERT_TRUE(e.calibration.pass());
    EXPECT_EQ(e.results.size(), groups.size());  // the skipped row too, as "skipped"
    EXPECT_EQ(resultNamed(e, "Rinse").statusText(), QStringLiteral("skipped"));

    struct Expected {
        const char* name;
        const char* reported;
        double recovery;  // NaN: none
        const char* reasons;
    };
    const double none = std::nan("");
    const Expected expected[] = {
        {"S1", "", none, ""},
        {"River", "5", none, ""},  // 2.5 in the injected solution, diluted 2 times
        {"High", "4.5619", none, "above the calibrated range"},
        {"Trace", "< LOQ", none, ""},  // 0.1804 below the LOQ, so not a range failure
        {"Low", "0.85052", none, "below the calibrated range"},
        {"Noisy", "2.5", none, "RSD 28.28 % above 5 %"},
        {"QC ok", "2", 100.0, ""},
        {"QC low", "1.6495", 100.0 * 3.2 / 1.94 / 2.0, "recovery 82.47 % outside 90 to 110 %"},
        {"QC diluted", "8", 100.0, ""},                        // 2 in the injection, × 4 against 8
        {"Blank", "< LOD", none, "blank 0.05155 above 0.04"},  // never judged against the range
        {"Faint", "< LOD", none, ""},                          // 0.0773 below the detection level 0.25 / 1.94
        {"Nothing", "not detected", none, ""},                 // every injection "no peak": nothing read off
        {"Lost", "", none, "no usable injection"},
    };
    for (const Expected& x : expected) {
        SCOPED_TRACE(x.name);
        const LabResult& r = resultNamed(e, x.name);
        EXPECT_EQ(r.reportedText(), QString::fromUtf8(x.reported));
        EXPECT_EQ(r.verdict.reasonText(), QString::fromUtf8(x.reasons));
        if (std::isnan(x.recovery))
            EXPECT_TRUE(std::isnan(r.recoveryPercent));
        else
            EXPECT_NEAR(r.recoveryPercent, x.recovery, 1e-9);
    }
    // The qualifier stands apart from the number a LIMS stores: the limit in the sample's units.
    const LabResult& trace = resultNamed(e, "Trace");
    EXPECT_EQ(trace.qualifierText(), QStringLiteral("<"));
    EXPECT_NEAR(trace.reportedNumber(), 0.50 / 1.94, 1e-12);
    EXPECT_NEAR(resultNamed(e, "River").loq, 2 * 0.50 / 1.94, 1e-12);  // diluted twice
    EXPECT_NEAR(resultNamed(e, "Faint").reportedNumber(), 0.15 / 1.94, 1e-12);
    EXPECT_EQ(resultNamed(e, "Nothing").qualifierText(), QStringLiteral("ND"));
    EXPECT_TRUE(std::isnan(resultNamed(e, "Nothing").reportedNumber()));
    EXPECT_EQ(resultNamed(e, "River").qualifierText(), QString());
    EXPECT_NEAR(resultNamed(e, "River").reportedNumber(), 5.0, 1e-12);
    // The standard is read back off its own calibration; "< LOQ" keeps its number.
    EXPECT_NEAR(resultNamed(e, "S1").found.concentration, 1.95 / 1.94, 1e-12);
    EXPECT_NEAR(resultNamed(e, "Trace").reportedValue, 0.35 / 1.94, 1e-12);
    // An unknown that scatters more than the standards gets the wider interval of its own scatter,
    // as in the peak table.
    const UnknownResult noisy = resultNamed(e, "Noisy").found;
    EXPECT_TRUE(noisy.ownScatter);
    EXPECT_EQ(noisy.low, readUnknown(fit, 5.0, 2, std::sqrt(2.0)).low);
    EXPECT_LT(noisy.low, readUnknown(fit, 5.0, 2, std::nan("")).low);

    // A failing calibration fails every result (the skipped line gives none to fail).
    criteria.minRSquared = 0.999;
    const LabEvaluation failed = evaluateLab(groups, blankInjections, fit, criteria, 1, true);
    EXPECT_FALSE(failed.calibration.pass());
    for (const LabResult& r : failed.results)
        EXPECT_EQ(r.verdict.reasons.contains(QStringLiteral("calibration failed")), !r.skipped)
            << r.reading.name.toStdString();
}

TEST(EditHistory, LineRoundTripAndText) {
    const EditRecord r{QDateTime(QDate(2026, 3, 14), QTime(9, 5, 0), QTimeZone(-5 * 3600)), QStringLiteral("Anna"),
                       QStringLiteral("Row 3 concentration"), QStringLiteral("1"), QStringLiteral("2\tor 3")};
    const QString line = editRecordLine(r);
    EXPECT_TRUE(line.startsWith(QStringLiteral("2026-03-14T09:05:00-05:00\tAnna\t")));
    const std::optional<EditRecord> back = parseEditRecordLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->time, r.time);
    EXPECT_EQ(back->time.offsetFromUtc(), -5 * 3600);
    EXPECT_EQ(back->newValue, QStringLiteral("2 or 3"));  // a tab would split the line
    EXPECT_EQ(editRecordText(*back),
              QStringLiteral("2026-03-14 09:05:00 -05:00  Anna  Row 3 concentration: 1 → 2 or 3"));
    EXPECT_FALSE(parseEditRecordLine(QStringLiteral("yesterday\tAnna\ta\tb\tc")));
    EXPECT_FALSE(parseEditRecordLine(QStringLiteral("2026-03-14T09:05:00Z\tAnna")));
    EXPECT_EQ(isoTimeWithOffset(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc())),
              QStringLiteral("2026-01-02T03:04:05+00:00"));
    // The start text as Run writes it comes back to the second, with the local offset.
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    const QDateTime read = startTextTime(locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                                         locale.toString(now.time(), QLocale::LongFormat));
    ASSERT_TRUE(read.isValid());
    EXPECT_LE(std::abs(read.secsTo(now)), 1);
    EXPECT_EQ(read.offsetFromUtc(), now.offsetFromUtc());
    EXPECT_EQ(startTextTime(QStringLiteral("2026-03-14T09:05:00+01:00")).offsetFromUtc(), 3600);
    // German short dates have two-digit years.
    const QLocale german(QLocale::German);
    const QString germanText =
        german.toString(now.date(), QLocale::ShortFormat) + u' ' + german.toString(now.time(), QLocale::LongFormat);
    QLocale::setDefault(german);
    const QDateTime germanRead = startTextTime(germanText);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(germanRead.date(), now.date()) << germanText.toStdString();
    EXPECT_FALSE(startTextTime(QStringLiteral("yesterday")).isValid());
    EXPECT_EQ(startTextTime(QStringLiteral("15.12.2026 09:30:00")).time(), QTime(9, 30));  // from another computer
    // The moment is taken only where it names its offset; else the text is read, as approximate.
    const QString text = QStringLiteral("15.12.2026 09:30:00");
    struct Moment {
        const char* moment;
        bool approximate;
        int offset;
    };
    for (const Moment& m :
         {Moment{"2026-12-15T09:30:00+05:30", false, 19800}, Moment{"2026-12-15T09:30:00Z", false, 0},
          Moment{"2026-12-15T09:30:00", true, -1}, Moment{"yesterday", true, -1}, Moment{"", true, -1}}) {
        const MeasurementStart start = measurementStart(QString::fromLatin1(m.moment), text);
        EXPECT_EQ(start.approximate, m.approximate) << m.moment;
        EXPECT_EQ(start.time.time(), QTime(9, 30)) << m.moment;
        if (m.offset >= 0) EXPECT_EQ(start.time.offsetFromUtc(), m.offset) << m.moment;
    }
    EXPECT_EQ(startShown(QStringLiteral("2026-12-15T09:30:00+05:30"), text),
              QStringLiteral("2026-12-15 09:30:00 +05:30"));
    EXPECT_EQ(startShown(QString(), text), text);
    EXPECT_EQ(operatorName(QStringLiteral("  Anna ")), QStringLiteral("Anna"));
    EXPECT_FALSE(operatorName(QString()).isEmpty());
    // Without USER and LOGNAME (a service, a cron job) the account's name comes from the system.
    const QByteArray user = qgetenv("USER"), logname = qgetenv("LOGNAME"), username = qgetenv("USERNAME");
    qunsetenv("USER");
    qunsetenv("LOGNAME");
    qunsetenv("USERNAME");
    const QString account = operatorName(QString());
    for (const auto& [name, value] : {std::pair{"USER", user}, {"LOGNAME", logname}, {"USERNAME", username}})
        if (!value.isEmpty()) qputenv(name, value);
    const passwd* entry = getpwuid(geteuid());
    ASSERT_TRUE(entry);
    EXPECT_EQ(account, QString::fromLocal8Bit(entry->pw_name));
    EXPECT_NE(account, QStringLiteral("unknown"));
}
