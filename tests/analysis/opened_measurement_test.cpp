// A data file opened as a measurement, with its samples file, and its peaks evaluated as the
// Peaks window evaluates the measurement in hand.
#include "analysis/opened_measurement.h"
#include "analysis/converter_range.h"
#include "analysis/measurement_peaks.h"
#include "analysis/peaks_session.h"
#include "tests/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace quendra;

namespace {

/// Three 20 s cycles at 200 ms of a 10 mV baseline, each with a 45 mV peak 13 s in.
QByteArray valveFile(int decimals = 4) {
    QByteArray text =
        "[Setup]\r\nDate time=15.12.2026 09:30:00\r\nPeriod=200\r\nPeriod units=ms\r\nCycle time=20\r\n"
        "Y min=-5\r\nY max=60\r\nY units=mV\r\n[Valves]\r\n[Info]\r\n[Data]\r\n";
    // 300 points at 0.2 s make 60 s, which is 100 points in each 20 s cycle.
    for (int i = 0; i < 300; ++i) {
        const double t = std::fmod(i * 0.2, 20.0);
        // The last term gives the points digits past the fourth decimal. At i = 1 the value is
        // 10.0001234567 mV, written as 10.0001 with 4 decimals but as 10.0001235 with 7, so a loss
        // of digits on the way can be noticed.
        const double mV = 10.0 + 45.0 * std::exp(-(t - 13.0) * (t - 13.0) / 2.0) + 0.0001234567 * (i % 7);
        text += QByteArray::number(mV, 'f', decimals) + "\r\n";
    }
    return text;
}

// The text ends inside [Method], so a test can append a further method key or start a new section.
// The baseline windows keep clear of the peak: 17 s is four standard deviations past its centre at
// 13 s.
const QByteArray kMethod =
    "[Samples]\r\nUnit=mg/L\r\n[Method]\r\nStart baseline from=0\r\nStart baseline to=5\r\n"
    "End baseline from=17\r\nEnd baseline to=20\r\n";

}  // namespace

TEST(OpenedMeasurement, TheFileIsLaidOverTheParametersItIsOpenedOver) {
    test::ScopedSettingsFolder folder;
    // The file names neither the unit of its period nor an X maximum, and its electrode count is
    // out of range. The second data line cannot be read, while "NaN" is a readable way to write a
    // missing value.
    folder.writeFile(QStringLiteral("m.qnd"),
                     "[Setup]\r\nPeriod=500\r\nY units=V\r\nElectrodes=5\r\n[Data]\r\n"
                     "1.5\r\nn/a\r\n-2\r\nNaN\r\n");
    MeasurementSetup over;
    over.xMax = QStringLiteral("77");
    over.electrodes = 3;
    over.yUnits = QStringLiteral("uV");
    const OpenedMeasurement m = openMeasurement(folder.file(QStringLiteral("m.qnd")), over, QStringLiteral("before"));
    // Keys the file lacks keep what they were; an "Electrodes" outside 2..4 too.
    EXPECT_EQ(m.setup.xMax, QStringLiteral("77"));
    EXPECT_EQ(m.setup.electrodes, 3);
    EXPECT_EQ(m.setup.period, QStringLiteral("500"));
    EXPECT_EQ(m.setup.yUnits, QStringLiteral("V"));
    EXPECT_EQ(m.startText, QStringLiteral("before"));
    EXPECT_EQ(m.record.StartText, QStringLiteral("before"));
    // The period's unit is "ms" of the first start: 0.5 s between the points, in volts.
    EXPECT_DOUBLE_EQ(m.record.Period, 0.5);
    // The unreadable line keeps its place as a point. Were it dropped, each later point would move
    // 0.5 s earlier.
    ASSERT_EQ(m.record.Points.count(), 4);
    EXPECT_EQ(m.record.Points.values()[0], 1.5);
    // The value alone does not tell an unreadable line from a true 0 V; only its index in
    // unreadablePoints does. "NaN" stays NaN and is not counted as unreadable.
    EXPECT_EQ(m.record.Points.values()[1], 0.0);
    EXPECT_TRUE(std::isnan(m.record.Points.values()[3]));
    EXPECT_DOUBLE_EQ(m.record.Points.times()[2], 1.0);
    EXPECT_EQ(m.unreadableLines, 1);
    // Lines are counted from 1 at the top of the file, header included, whereas unreadablePoints
    // holds indexes from 0 within the data.
    EXPECT_EQ(m.firstUnreadableLine, 7);
    EXPECT_EQ(m.unreadablePoints, std::vector<std::int64_t>{1});
    EXPECT_FALSE(m.cut);
    EXPECT_FALSE(m.samples.error);
    EXPECT_EQ(m.samples.table.method, std::nullopt);

    // A file cut short is read without its last line; the caller decides what that means.
    folder.writeFile(QStringLiteral("cut.qnd"), "[Setup]\r\nPeriod=2\r\n[Data]\r\n1\r\n2");
    // The final "2" has no line end, so it might be the start of a longer number. Only the 1
    // before it is kept.
    const OpenedMeasurement cut = openMeasurement(folder.file(QStringLiteral("cut.qnd")));
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(cut.record.Points.count(), 1);
    EXPECT_THROW(openMeasurement(folder.file(QStringLiteral("none.qnd"))), IoError);
}

TEST(OpenedMeasurement, ASamplesFileThatCannotBeReadIsToldWhenTheSamplesAreNeeded) {
    test::ScopedSettingsFolder folder;
    folder.writeFile(QStringLiteral("m.qnd"), valveFile());
    // A folder under the samples file's name exists but cannot be read as a file, which sets this
    // case apart from having no samples file at all.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("m.qnd.samples")));
    const OpenedMeasurement m = openMeasurement(folder.file(QStringLiteral("m.qnd")));
    ASSERT_TRUE(m.samples.error);
    EXPECT_TRUE(m.samples.error->text().startsWith(folder.file(QStringLiteral("m.qnd.samples")) + u':'));
    EXPECT_EQ(m.record.Points.count(), 300);
    // Opening keeps the error instead of throwing it, so the points stay usable. The evaluation
    // needs the samples and throws.
    EXPECT_THROW(evaluatePeaks(m, MethodChoice{}), IoError);
}

TEST(MeasurementPeaks, TheMethodIsImposedOwnOrTheDefaultsAndTheNotesSaySo) {
    test::ScopedSettingsFolder folder;
    folder.writeFile(QStringLiteral("own.qnd"), valveFile());
    folder.writeFile(QStringLiteral("own.qnd.samples"), kMethod + "Polarity=Positive\r\n");
    folder.writeFile(QStringLiteral("none.qnd"), valveFile());
    const OpenedMeasurement own = openMeasurement(folder.file(QStringLiteral("own.qnd")));
    const OpenedMeasurement none = openMeasurement(folder.file(QStringLiteral("none.qnd")));
    const AnalysisMethod kept = *own.samples.table.method;
    PeaksSettings negative;
    // The kept method is loaded first and its polarity changed afterwards, so that the imposed
    // method differs from the file's own in that one setting.
    negative.setMethod(kept);
    negative.evaluation.polarity = PeakPolarity::Negative;

    struct Case {
        const char* name;
        // A reference, so the opened measurements must outlive the table of cases.
        const OpenedMeasurement& file;
        std::optional<PeaksSettings> imposed;
        AnalysisMethod expected;
        QString note;
    };
    // Imposing a method equal to the file's own changes nothing, and so no note may appear.
    PeaksSettings same;
    same.setMethod(kept);
    const Case cases[] = {
        {"own", own, std::nullopt, kept, {}},
        {"defaults", none, std::nullopt, PeaksSettings{}.method(),
         QStringLiteral("no method is saved with it; evaluated with the [Peaks] settings of lab.ini")},
        {"imposed", own, negative, negative.method(),
         QStringLiteral("evaluated with the [Peaks] settings of lab.ini, not the method saved with it")},
        {"imposed, the same", own, same, kept, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MethodChoice choice;
        choice.imposed = c.imposed;
        choice.settingsPath = QStringLiteral("lab.ini");
        const MeasurementPeaks p = evaluatePeaks(c.file, choice);
        EXPECT_EQ(p.method, c.expected);
        EXPECT_EQ(p.samples.method, c.expected);
        std::vector<QString> notes;
        for (const PeaksNote& n : p.notes)
            // (Samples files written by hand keep no digests: each is said to be unbound.)
            if (!n.text.contains(QStringLiteral("beyond")) && !n.text.contains(QStringLiteral("keeps no digests")))
                notes.push_back(n.where + u' ' + n.text);
        // The whole list is compared, so an unexpected extra note fails as well as a missing one.
        // The note is placed at the data file's path, not at that of the settings.
        EXPECT_EQ(notes, c.note.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.file.path + u' ' + c.note});
    }
}

TEST(MeasurementPeaks, TheFilesOwnValuesAreEvaluatedAndUnreadableLinesMakeAGap) {
    test::ScopedSettingsFolder folder;
    // Seven decimals, more than the signal axis writes: the file's values are the measurement.
    QByteArray text = valveFile(7);
    // The 8 is the length of "[Data]" with its line end, which puts the position on the first data
    // line.
    const int at = text.indexOf("[Data]\r\n") + 8;
    // Point 105 lies at 105 × 0.2 = 21 s, which is 1 s into the second cycle and inside its 0 to 5
    // s baseline window.
    const int line = 105 + 1;  // the second cycle's start baseline, counted from [Data]
    int start = at;
    for (int i = 1; i < line; ++i) start = text.indexOf("\r\n", start) + 2;
    // Only the text before the line end is replaced, so the number of lines and the times of the
    // later points stay the same.
    text.replace(start, text.indexOf("\r\n", start) - start, "n/a");
    folder.writeFile(QStringLiteral("m.qnd"), text);
    folder.writeFile(QStringLiteral("m.qnd.samples"), kMethod + "[Sequence]\r\nS1\t4 mg/L\t1\r\n");
    const OpenedMeasurement m = openMeasurement(folder.file(QStringLiteral("m.qnd")));
    const MeasurementPeaks p = evaluatePeaks(m, MethodChoice{});

    ASSERT_EQ(p.results.size(), 3u);
    EXPECT_EQ(p.results[0].flags, 0u);
    EXPECT_EQ(p.results[1].flags, kGap);
    std::vector<double> values = m.record.Points.values();
    // The record holds 0.0 for the unreadable line. The expected values need NaN there, or the
    // reference evaluation would take in a false 0 V and show no gap.
    values[105] = std::nan("");
    EvaluationSettings e = p.method.evaluation;
    // The converter's limits come from the signal axis of the record and are set here on top of
    // the method's settings, to repeat what evaluatePeaks works with.
    const ConverterLimits limits = converterLimitsFor(signalAxisBound(m.record));
    e.lowLimit = limits.low;
    e.highLimit = limits.high;
    const std::vector<PeakResult> exact = evaluateMeasurement(values, m.record.Period, m.record.CycleTime, e);
    for (std::size_t i = 0; i < exact.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.results[i].height, exact[i].height);
        EXPECT_EQ(p.results[i].area, exact[i].area);
    }
    ASSERT_EQ(p.notes.size(), 4u);
    EXPECT_EQ(p.notes[0].where, folder.file(QStringLiteral("m.qnd.samples:9")));
    EXPECT_EQ(p.notes[0].text, QStringLiteral("\"4 mg/L\" is not a concentration"));
    EXPECT_TRUE(p.notes[1].text.contains(QStringLiteral("keeps no digests")));
    // The line is numbered within the file: 11 header lines + 106 = 117.
    EXPECT_EQ(p.notes[2].text, QStringLiteral("1 line(s) of [Data] could not be read, the first is line %1; the "
                                              "evaluation passes over them and flags their cycles \"gap\"")
                                   .arg(11 + line));
    // The refused "4 mg/L" leaves S1 without a concentration, so no standard remains to calibrate
    // with. The evaluation counts as failed even though all three peaks have results.
    EXPECT_TRUE(p.notes[3].text.startsWith(QStringLiteral("no calibration: 0 usable standard peaks")));
    EXPECT_TRUE(p.failed);
}
