// Samples of a measurement: the sequence, the samples file and the summed-up table.
#include "analysis/sample_table.h"
#include "analysis/peak_summary.h"
#include "analysis/run_samples.h"
#include "base/io_error.h"
#include "tests/test_support.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace quendra;

namespace {

SampleTable threeStandardsAndAnUnknown() {
    SampleTable t;
    t.unit = QStringLiteral("mg/L");
    t.sequence = {{QStringLiteral("S1"), 1.0, 2},
                  {QStringLiteral("S2"), 2.0, 2},
                  {QStringLiteral("S3"), 4.0, 2},
                  {QStringLiteral("River, \"north\""), std::nullopt, 3}};
    return t;
}

PeakResult peak(std::int64_t cycle, double height, std::uint32_t flags = 0) {
    PeakResult r;
    r.cycle = cycle;
    r.height = height;
    r.area = height * 2.0;
    r.flags = flags;
    return r;
}

}  // namespace

TEST(SampleTable, SequenceFillsRowsAndEditsStay) {
    SampleTable t = threeStandardsAndAnUnknown();
    EXPECT_EQ(sampleForCycle(t, 3).name, QStringLiteral("S2"));
    EXPECT_EQ(sampleForCycle(t, 8).name, QStringLiteral("River, \"north\""));
    EXPECT_EQ(sampleForCycle(t, 9), SampleRow{});  // beyond the sequence
    fillRowsFromSequence(t, 2);
    t.rows[1] = {QStringLiteral("S1 again"), 1.5};
    fillRowsFromSequence(t, 4);
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.rows[1].name, QStringLiteral("S1 again"));
    EXPECT_EQ(t.rows[3].concentration, 2.0);
}

TEST(SampleTable, FileRoundTripAndDamagedLines) {
    SampleTable t = threeStandardsAndAnUnknown();
    fillRowsFromSequence(t, 9);
    t.rows[2].name = QStringLiteral("tab\there");  // a tab would split the line
    t.rows.push_back({QString(), std::nullopt});
    const std::string text = encodeSampleFile(t);
    SampleTable back = parseSampleFile(text);
    EXPECT_EQ(back.rows[2].name, QStringLiteral("tab here"));
    t.rows[2].name = QStringLiteral("tab here");
    EXPECT_EQ(back, t);
    EXPECT_EQ(encodeSampleFile(back), text);

    const SampleTable damaged =
        parseSampleFile("junk\n[Samples]\nUnit=mM\n[Sequence]\nA\tx\t0\nB\t1e-3\t5\nno tab\n[Rows]\nC\t2\n\n");
    EXPECT_EQ(damaged.unit, QStringLiteral("mM"));
    ASSERT_EQ(damaged.sequence.size(), 2u);
    EXPECT_EQ(damaged.sequence[0], (SequenceEntry{QStringLiteral("A"), std::nullopt, 1}));
    EXPECT_EQ(damaged.sequence[1], (SequenceEntry{QStringLiteral("B"), 1e-3, 5}));
    ASSERT_EQ(damaged.rows.size(), 1u);
    EXPECT_EQ(parseSampleFile(""), SampleTable{});

    // A carriage return inside a line (mixed line ends) is read as the blank it is written as.
    const SampleTable mixed = parseSampleFile("[Samples]\nUnit=m\rM\n[Sequence]\n\rA\t1\t2\r\n[Rows]\nB\rC\t\n");
    EXPECT_EQ(mixed.unit, QStringLiteral("m M"));
    EXPECT_EQ(mixed.sequence.at(0).name, QStringLiteral(" A"));
    EXPECT_EQ(mixed.rows.at(0).name, QStringLiteral("B C"));
    EXPECT_EQ(parseSampleFile(encodeSampleFile(mixed)), mixed);
}

TEST(SampleTable, ANulByteIsACharacterLikeAnyOther) {
    using namespace std::string_literals;
    const SampleTable t = parseSampleFile("[Samples]\nUnit=m\0M\n[Sequence]\nA\0B\t1\0 5\t2\0 0\n[Rows]\nC\t7\0\n"s);
    EXPECT_EQ(t.unit, QString::fromLatin1("m\0M", 3));
    ASSERT_EQ(t.sequence.size(), 1u);
    EXPECT_EQ(t.sequence[0], (SequenceEntry{QString::fromLatin1("A\0B", 3), std::nullopt, 1}));
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0], (SampleRow{QStringLiteral("C"), std::nullopt}));
    EXPECT_EQ(parseSampleFile(encodeSampleFile(t)), t);
}

// The samples beside a data file are read only from a regular file within the limit: a pipe
// would hold the window before it is drawn, a link to a device or a huge file would end it.
TEST(SampleTable, ReadingBesideADataFileRefusesWhatCannotBeASamplesFile) {
    test::ScopedSettingsFolder folder;
    EXPECT_EQ(readSamplesBeside(folder.file("none.qnd")), SampleTable{});
    folder.writeFile("plain.qnd.samples", "[Samples]\r\nUnit=mM\r\n");
    EXPECT_EQ(readSamplesBeside(folder.file("plain.qnd")).unit, QStringLiteral("mM"));

    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file("pipe.qnd.samples")).constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(folder.file("zero.qnd.samples")).constData()), 0);
    folder.writeFile("huge.qnd.samples", "");
    ASSERT_EQ(::truncate(QFile::encodeName(folder.file("huge.qnd.samples")).constData(), std::int64_t{1} << 30), 0);
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"pipe.qnd", "Not a file: a device, a pipe or a socket"},
        {"zero.qnd", "Not a file: a device, a pipe or a socket"},
        {"huge.qnd", "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readSamplesBeside(folder.file(QString::fromLatin1(c.name)));
            ADD_FAILURE() << "read";
        } catch (const IoError& e) {
            EXPECT_EQ(e.text(), folder.file(QString::fromLatin1(c.name)) + QStringLiteral(".samples: ") +
                                    QString::fromLatin1(c.message));
        }
    }
}

TEST(SampleTable, TypesDilutionPauseCommentAndExclusionsRoundTrip) {
    SampleTable t;
    t.unit = QStringLiteral("mg/L");
    t.sequence = {
        {QStringLiteral("Rinse"), std::nullopt, 1, SampleType::Skip, 1.0, false, {}},
        {QStringLiteral("QC 2"), 2.0, 2, SampleType::QcCheck, 1.0, true, QStringLiteral("lot 7\tshelf 3")},
        {QStringLiteral("Tap"), std::nullopt, 3, std::nullopt, 2.5, false, {}},
    };
    fillRowsFromSequence(t, 6);
    EXPECT_EQ(t.rows[1], (SampleRow{QStringLiteral("QC 2"), 2.0, SampleType::QcCheck, 1.0, {}}));
    EXPECT_EQ(t.rows[5].dilution, 2.5);
    t.rows[4].excluded = QStringLiteral("air bubble");
    t.sequence[1].comment = QStringLiteral("lot 7 shelf 3");  // as a line of the file can hold it
    const std::string text = encodeSampleFile(t);
    EXPECT_NE(text.find("QC 2\t2\t2\tqc\t\tpause\tlot 7 shelf 3\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Tap\t\t\t2.5\tair bubble\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Rinse\t\t1\tskip\r\n"), std::string::npos) << text;
    EXPECT_EQ(parseSampleFile(text), t);

    // Lines of older files mean what they meant: a concentration makes a standard.
    const SampleTable old = parseSampleFile("[Sequence]\nS1\t1\t2\nRiver\t\t3\n[Rows]\nS1\t1\nRiver\t\n");
    EXPECT_EQ(old.sequence[0].type, std::nullopt);
    EXPECT_EQ(old.rows[0].effectiveType(), SampleType::Standard);
    EXPECT_EQ(old.rows[1].effectiveType(), SampleType::Unknown);
    EXPECT_EQ(old.sequence[1].dilution, 1.0);
    EXPECT_TRUE(old.rows[1].excluded.isEmpty());
    // Unknown keys and dilutions below 1 or unreadable fall back.
    const SampleTable odd = parseSampleFile("[Sequence]\nA\t1\t1\tmystery\t0.5\tmaybe\n[Rows]\nB\t\tQC\tx\n");
    EXPECT_EQ(odd.sequence[0].type, std::nullopt);
    EXPECT_EQ(odd.sequence[0].dilution, 1.0);
    EXPECT_FALSE(odd.sequence[0].pauseBefore);
    EXPECT_EQ(odd.rows[0].type, SampleType::QcCheck);
    EXPECT_EQ(odd.rows[0].dilution, 1.0);
}

// Only a line the program writes as a header opens a section: names, comments and reasons in
// brackets stay lines of their section, exclusions and the lines after them included.
TEST(SampleTable, BracketedNamesCommentsAndReasonsStayInTheirSection) {
    SampleTable t;
    t.unit = QStringLiteral("[mg/L]");
    t.sequence = {{QStringLiteral("[QC] lot 5"), 2.0, 1, SampleType::QcCheck, 1.0, false, QStringLiteral("[checked]")},
                  {QStringLiteral("[blank]"), std::nullopt, 2, std::nullopt, 1.0, false, {}},
                  {QStringLiteral("After"), 1.0, 1}};
    fillRowsFromSequence(t, 4);
    t.rows[1].excluded = QStringLiteral("[re-injected]");
    t.history = {QStringLiteral("[by hand]\tx")};
    const std::string text = encodeSampleFile(t);
    EXPECT_EQ(parseSampleFile(text), t) << text;
    // As files of older copies wrote such lines.
    const SampleTable read = parseSampleFile("[Rows]\r\n[blank]\t\t\t\t[re-injected]\r\nNext\t1\r\n");
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0].excluded, QStringLiteral("[re-injected]"));
    // A section this copy does not know still ends the one before it.
    EXPECT_TRUE(parseSampleFile("[Rows]\r\nA\t1\r\n[Later addition]\r\nB\t2\r\n").rows.size() == 1);
}

// Acceptance criteria that the dialog of the criteria refuses are not taken from a file either.
TEST(SampleTable, CriteriaTheDialogRefusesAreNotTakenFromAFile) {
    const struct {
        const char* lines;
        const char* problem;
    } cases[] = {
        {"Min QC recovery=110\r\nMax QC recovery=90\r\n", "QC recovery: the low end must lie below the high end"},
        {"Min r2=1.5\r\n", "Minimum r² must not be above 1"},
        {"Max RSD=-2\r\n", "Maximum RSD must not be below 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        std::vector<SampleFileProblem> problems;
        const SampleTable t =
            parseSampleFile(std::string("[Samples]\r\n[Method]\r\nMin slope=1\r\n") + c.lines, &problems);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].line, 2);
        EXPECT_EQ(problems[0].text,
                  QString::fromUtf8(c.problem) + QStringLiteral("; the default acceptance criteria are used"));
        ASSERT_TRUE(t.method);
        EXPECT_EQ(t.method->calibration.acceptance, AcceptanceCriteria{});
    }
}

// A samples file written on a Windows system in its code page is read as its data file is.
TEST(SampleTable, AFileInTheWindowsCodePageKeepsItsCharacters) {
    const SampleTable t = parseSampleFile("[Samples]\r\nUnit=\xB5g/L\r\n[Sequence]\r\nM\xFCller\t1\t1\r\n");
    EXPECT_EQ(t.unit, QStringLiteral("µg/L"));
    ASSERT_EQ(t.sequence.size(), 1u);
    EXPECT_EQ(t.sequence[0].name, QStringLiteral("Müller"));
    EXPECT_EQ(parseSampleFile(encodeSampleFile(t)), t);
}

TEST(SampleTable, WhatToPresentNowAndNextAndWhereToPause) {
    SampleTable t;
    t.sequence = {{QStringLiteral("S1"), 1.0, 2},
                  {QStringLiteral("QC"), 2.0, 1, SampleType::QcCheck, 1.0, true},
                  {QString(), std::nullopt, 1}};
    EXPECT_EQ(runSamplesText(t, 0), QStringLiteral("Now: S1 (Standard), next: S1 (Standard)"));
    EXPECT_EQ(runSamplesText(t, 1), QStringLiteral("Now: S1 (Standard), next: QC (QC check) (pause before it)"));
    EXPECT_EQ(runSamplesText(t, 2), QStringLiteral("Now: QC (QC check), next: unnamed (Unknown)"));
    EXPECT_EQ(runSamplesText(t, 3), QStringLiteral("Now: unnamed (Unknown), next: end of the sequence"));
    EXPECT_EQ(runSamplesText(SampleTable{}, 0), QString());
    for (std::int64_t k = 0; k < 5; ++k) EXPECT_EQ(pauseBeforeCycle(t.sequence, k), k == 2) << k;
}

TEST(PeakSummary, ReplicatesCalibrationAndTable) {
    SampleTable t = threeStandardsAndAnUnknown();
    // Heights 1 + c, the unknown at 3.5 (c = 2.5); the last cycle is cut off and does not count.
    const std::vector<PeakResult> results = {peak(0, 1.9), peak(1, 2.1), peak(2, 2.9),
                                             peak(3, 3.1), peak(4, 5.0), peak(5, 5.0),
                                             peak(6, 3.4), peak(7, 3.6), peak(8, 9.9, kIncomplete)};
    CalibrationSettings settings;
    const PeakSummary s = summarizePeaks(results, t, settings);
    ASSERT_EQ(s.groups.size(), 4u);
    EXPECT_EQ(s.groups[0].rowCount, 2u);
    EXPECT_NEAR(s.groups[0].stats.mean, 2.0, 1e-12);
    EXPECT_NEAR(s.groups[0].stats.sd, std::sqrt(0.02), 1e-12);
    EXPECT_EQ(s.groups[3].rowCount, 3u);
    EXPECT_EQ(s.groups[3].stats.count, 2);
    ASSERT_TRUE(s.fit.valid);
    EXPECT_NEAR(s.fit.slope, 1.0, 1e-12);
    EXPECT_NEAR(s.groups[3].unknown.concentration, 2.5, 1e-12);
    EXPECT_FALSE(s.groups[3].unknown.extrapolated);

    settings.quantity = PeakQuantity::Area;
    EXPECT_NEAR(summarizePeaks(results, t, settings).fit.slope, 2.0, 1e-12);
    settings.quantity = PeakQuantity::Height;

    const std::string csv = peakTableText(results, s, t.unit, settings, TableFormat::Csv);
    const std::string header =
        "Cycle,Start (s),Sample,Concentration (mg/L),Apex time (s),Height (V),Area (V s),Width (s),Noise (V),S/N,"
        "Flags,Replicates,Mean height (V),SD height (V),RSD (%),Found (mg/L),Low 95 % (mg/L),High 95 % (mg/L),"
        "Extrapolated,Own scatter,Used\r\n";
    EXPECT_EQ(csv.substr(0, header.size()), header);
    EXPECT_NE(csv.find("\r\n1,0.000,S1,1,0.000,1.900000,3.800000,,0.000000,0.0,,2,2.000000,0.141421,7.07,,,,,,yes\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\n7,0.000,\"River, \"\"north\"\"\",,"), std::string::npos);
    EXPECT_NE(csv.find(",2.5,"), std::string::npos);
    EXPECT_NE(csv.find("9.900000,19.800000,,0.000000,0.0,incomplete,,,,,,,,,,no\r\n"), std::string::npos);
    const std::string tab = peakTableText(results, s, t.unit, settings, TableFormat::Tab);
    EXPECT_NE(tab.find("\n7\t0.000\tRiver, \"north\"\t\t"), std::string::npos);
    EXPECT_EQ(tab.find(','), tab.find(", \"north"));  // no comma but the one in the name
}

TEST(PeakSummary, TypesExclusionsAndTheLaboratorysResults) {
    // Heights 1 + c: standards 1, 2, 4 mg/L; a QC check of nominal 2 diluted 2 times reads 1.5
    // (3 against 2: 150 %), never fitted; a rinse cycle far off the line and an excluded injection count nowhere;
    // three blank injections give the detection limits.
    SampleTable t;
    t.unit = QStringLiteral("mg/L");
    t.sequence = {{QStringLiteral("S1"), 1.0, 1},
                  {QStringLiteral("S2"), 2.0, 1},
                  {QStringLiteral("S4"), 4.0, 2},
                  {QStringLiteral("Rinse"), std::nullopt, 1, SampleType::Skip},
                  {QStringLiteral("QC"), 2.0, 2, SampleType::QcCheck, 2.0},
                  {QStringLiteral("Blank"), std::nullopt, 3, SampleType::Blank}};
    fillRowsFromSequence(t, 10);
    t.rows[3].excluded = QStringLiteral("air bubble");
    const std::vector<PeakResult> results = {peak(0, 2.0), peak(1, 3.0), peak(2, 5.0),  peak(3, 9.0),  peak(4, 0.1),
                                             peak(5, 2.5), peak(6, 2.5), peak(7, 1.01), peak(8, 0.99), peak(9, 1.0)};
    CalibrationSettings settings;
    const PeakSummary s = summarizePeaks(results, t, settings);
    ASSERT_TRUE(s.fit.valid);
    EXPECT_EQ(s.fit.count, 3);  // the excluded S4 injection and the QC check are not standards
    EXPECT_NEAR(s.fit.slope, 1.0, 1e-12);
    EXPECT_FALSE(s.used[3]);
    EXPECT_FALSE(s.used[4]);

    LabEvaluation e = labEvaluation(results, s, settings);
    EXPECT_EQ(e.limits.source, DetectionLimitSource::Blanks);
    EXPECT_NEAR(e.limits.lod, 0.03, 1e-9);  // SD 0.01 over the blank mean 1.0
    std::vector<QString> names;
    for (const LabResult& r : e.results) names.push_back(r.reading.name);
    // Every sequence line has its result, the rinse skipped with its reason.
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S4"),
                                           QStringLiteral("Rinse"), QStringLiteral("QC"), QStringLiteral("Blank")}));
    EXPECT_EQ(e.results[3].statusText(), QStringLiteral("skipped"));
    EXPECT_EQ(e.results[3].reasonText(), QStringLiteral("type Skip: evaluated into no result"));
    e.results.erase(e.results.begin() + 3);
    const LabResult& qc = e.results[3];
    EXPECT_NEAR(qc.found.concentration, 1.5, 1e-12);
    EXPECT_NEAR(qc.reportedValue, 3.0, 1e-12);
    EXPECT_NEAR(qc.recoveryPercent, 150.0, 1e-9);
    EXPECT_EQ(qc.verdict.reasonText(), QStringLiteral("recovery 150 % outside 90 to 110 %"));
    EXPECT_EQ(e.results[4].reportedText(), QStringLiteral("< LOD"));  // a blank reads no more than itself

    // Weighted, the same exact line.
    settings.weighting = CalibrationWeighting::InverseX;
    EXPECT_NEAR(summarizePeaks(results, t, settings).fit.slope, 1.0, 1e-12);

    // A standard without a concentration and one below zero are refused, never fitted, and both
    // stay in the results with the reason.
    settings.weighting = CalibrationWeighting::None;
    SampleTable refused = t;
    refused.sequence[1].concentration.reset();
    refused.sequence[1].type = SampleType::Standard;
    refused.rows.clear();
    refused.sequence[2].concentration = -4.0;
    fillRowsFromSequence(refused, 10);
    const PeakSummary r = summarizePeaks(results, refused, settings);
    EXPECT_EQ(r.fit.count, 1);
    const LabEvaluation re = labEvaluation(results, r, settings);
    ASSERT_EQ(re.results.size(), 6u);
    EXPECT_EQ(re.results[1].reasonText(), QStringLiteral("standard without a concentration: not fitted"));
    EXPECT_EQ(re.results[2].reasonText(), QStringLiteral("standard of concentration -4, below zero: not fitted"));
    EXPECT_EQ(re.results[2].statusText(), QStringLiteral("fail"));
}

TEST(SampleTable, AStandardWithoutConcentrationOrBelowZeroIsNamedByLine) {
    const std::string file =
        "[Samples]\r\nUnit=mg/L\r\n[Sequence]\r\nS1\t1\t1\r\nS2\t\t1\tstandard\r\nS3\t-2\t1\r\nQC\t-1\t1\tqc\r\n"
        "River\t\t2\t\tx\r\n[Rows]\r\nS1\t1\r\nS2\t\tstandard\r\n";
    std::vector<SampleFileProblem> problems;
    const SampleTable t = parseSampleFile(file, &problems);
    // Kept as read, so that the file is written back as it was.
    EXPECT_EQ(t.sequence.at(2).concentration, -2.0);
    const std::vector<SampleFileProblem> expected = {
        {5, "a standard without a concentration, which the calibration cannot use; its results are refused"},
        {6, "the concentration -2 is below zero; its results are refused"},
        {7, "the concentration -1 is below zero; its results are refused"},
        {8, "\"x\" is not a dilution factor of at least 1", false, "1 is used"},
        {11, "a standard without a concentration, which the calibration cannot use; its results are refused"},
    };
    EXPECT_EQ(problems, expected);
    // Where the file is refused whole nothing stands in for a value; where it is taken, 1 does.
    EXPECT_EQ(sampleFileProblemText(QStringLiteral("a.qseq"), {problems[3]}, true),
              QStringLiteral("a.qseq:8: \"x\" is not a dilution factor of at least 1"));
    EXPECT_EQ(sampleFileProblemText(QStringLiteral("a.samples"), {problems[3]}),
              QStringLiteral("a.samples:8: \"x\" is not a dilution factor of at least 1; 1 is used"));
}

TEST(SampleTable, MethodTravelsInTheFileAndOlderFilesHaveNone) {
    SampleTable t = threeStandardsAndAnUnknown();
    AnalysisMethod m;
    m.evaluation.endBaseline = {17.0, 20.0};
    m.evaluation.peakWindow = TimeWindow{3.0, 16.5};
    m.evaluation.polarity = PeakPolarity::Negative;
    m.evaluation.noPeakFactor = 4.5;
    m.calibration = {PeakQuantity::Area, CalibrationModel::Nernstian, 2.0, 37.0, true};
    t.method = m;
    const std::string text = encodeSampleFile(t);
    EXPECT_NE(text.find("[Samples]\r\nUnit=mg/L\r\n[Method]\r\nStart baseline from=0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Calibration=Nernstian\r\n"), std::string::npos);
    std::vector<SampleFileProblem> problems;
    EXPECT_EQ(parseSampleFile(text, &problems), t);
    EXPECT_TRUE(problems.empty());

    // Weighting, the quadratic model and acceptance criteria, one of them not checked.
    t.method->calibration.model = CalibrationModel::Quadratic;
    t.method->calibration.weighting = CalibrationWeighting::InverseXSquared;
    t.method->calibration.acceptance.minRSquared.reset();
    t.method->calibration.acceptance.maxBlank = 0.02;
    const std::string weighted = encodeSampleFile(t);
    for (const char* line : {"Calibration=Quadratic\r\n", "Weighting=1/x^2\r\n", "Min r2=none\r\n",
                             "Max blank=0.02\r\n", "Min slope per charge=55\r\n", "Max QC recovery=110\r\n"})
        EXPECT_NE(weighted.find(line), std::string::npos) << line;
    EXPECT_EQ(parseSampleFile(weighted, &problems), t);
    EXPECT_TRUE(problems.empty());
    // A criterion left out takes its default; one that is not a number is reported.
    const SampleTable odd = parseSampleFile("[Method]\nMax RSD=often\nWeighting=1/y\n", &problems);
    EXPECT_EQ(odd.method->calibration.acceptance, AcceptanceCriteria{});
    EXPECT_EQ(problems.size(), 2u);
    problems.clear();

    // A file written before the method was kept has none; a section or field added later (as the
    // next versions of the file will) is passed over by this reader.
    t.method.reset();
    EXPECT_FALSE(parseSampleFile(encodeSampleFile(t)).method);
    const SampleTable later = parseSampleFile(
        "[Samples]\nUnit=mM\nFormat=3\n[Method]\nCalibration=Nernstian\nNew key=1\n[Acceptance]\nMax RSD=5\n"
        "[Sequence]\nA\t1\t2\tstandard\t1\t\tcomment\tfuture "
        "field\n[Signatures]\n2026\tsomeone\tedit\n[Rows]\nA\t1\tstandard\n",
        &problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_TRUE(later.method);
    EXPECT_EQ(later.method->calibration.model, CalibrationModel::Nernstian);
    // Keys the section leaves out take the built-in values, not whatever this computer's settings say.
    EXPECT_EQ(later.method->evaluation, AnalysisMethod{}.evaluation);
    EXPECT_EQ(later.sequence, (std::vector<SequenceEntry>{{QStringLiteral("A"), 1.0, 2, SampleType::Standard, 1.0,
                                                           false, QStringLiteral("comment")}}));
    EXPECT_EQ(later.rows, (std::vector<SampleRow>{{QStringLiteral("A"), 1.0, SampleType::Standard}}));
}

TEST(SampleTable, ConcentrationsThatCannotBeReadAreReportedByLine) {
    // A decimal comma reads; a unit typed into the number does not, and is named with its line.
    std::vector<SampleFileProblem> problems;
    const SampleTable t = parseSampleFile(
        "[Samples]\r\nUnit=mg/L\r\n[Method]\r\nCharge=0\r\nEnd baseline from=40\r\n[Sequence]\r\nS1\t0,001\t2\r\n"
        "S2\t4 mg/L\t2\r\nS3\t1.5\tmany\r\n[Rows]\r\nS1\t1,5e-3\r\nS2\tnan\r\n",
        &problems);
    ASSERT_EQ(t.sequence.size(), 3u);
    EXPECT_EQ(t.sequence[0].concentration, 0.001);
    EXPECT_FALSE(t.sequence[1].concentration);
    EXPECT_EQ(t.rows.at(0).concentration, 1.5e-3);
    EXPECT_EQ(t.method->calibration.charge, 1.0);
    const std::vector<std::int64_t> lines = {4, 5, 8, 9, 12};
    ASSERT_EQ(problems.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(problems[i].line, lines[i]) << problems[i].text.toStdString();
    EXPECT_EQ(problems[2].text, QStringLiteral("\"4 mg/L\" is not a concentration"));
    EXPECT_TRUE(problems[1].text.startsWith(QStringLiteral("End baseline from: ")));

    for (const auto& [text, readable, value] :
         std::vector<std::tuple<const char*, bool, std::optional<double>>>{{"", true, std::nullopt},
                                                                           {" 2,5 ", true, 2.5},
                                                                           {"1e-3", true, 1e-3},
                                                                           {"1.000,5", false, std::nullopt},
                                                                           {"1,2,3", false, std::nullopt},
                                                                           {"inf", false, std::nullopt}}) {
        const ConcentrationText c = readConcentration(QString::fromUtf8(text));
        EXPECT_EQ(c.readable, readable) << text;
        EXPECT_EQ(c.value, value) << text;
    }
}

TEST(PeakSummary, DoubtfulRowsStayInTheTableButOutOfTheFit) {
    SampleTable t;
    t.sequence = {{QStringLiteral("S1"), 1.0, 2}, {QStringLiteral("S2"), 2.0, 2}, {QStringLiteral("S3"), 3.0, 2}};
    // The second S3 peak was clipped at the converter's top: its height is too low.
    std::vector<PeakResult> results = {peak(0, 1.0), peak(1, 1.0),         peak(2, 2.0),
                                       peak(3, 2.0), peak(4, 3.0, kDrift), peak(5, 2.2, kClipped | kGap)};
    results[4].signalToNoise = 50.0;  // a peak well above the noise: its drift matters
    CalibrationSettings settings;
    const PeakSummary left = summarizePeaks(results, t, settings);
    EXPECT_EQ(left.fit.count, 4);
    EXPECT_NEAR(left.fit.slope, 1.0, 1e-12);
    EXPECT_EQ(left.used, (std::vector<bool>{true, true, true, true, false, false}));
    const auto cells = peakTableCells(results, left, QString(), settings);
    EXPECT_EQ(cells[0].back(), "Used");
    EXPECT_EQ(cells[5].back(), "no");
    EXPECT_EQ(cells[1].back(), "yes");
    settings.keepFlaggedRows = true;
    const PeakSummary kept = summarizePeaks(results, t, settings);
    EXPECT_EQ(kept.fit.count, 6);
    EXPECT_LT(kept.fit.slope, 0.9);

    // Near the noise drift is a warning: the row counts, and its group says so.
    settings.keepFlaggedRows = false;
    results[4].signalToNoise = 7.5;
    const PeakSummary low = summarizePeaks(results, t, settings);
    EXPECT_TRUE(low.used[4]);
    EXPECT_EQ(low.groups[2].driftWarnings, 1);
    const LabEvaluation e = labEvaluation(results, low, settings);
    EXPECT_EQ(e.results[2].warnings.join(u';'),
              QStringLiteral("baseline drift in 1 of 1 injections, counted at this low level"));
    EXPECT_TRUE(e.results[2].verdict.pass()) << e.results[2].verdict.reasonText().toStdString();
}

TEST(PeakTable, CsvStatesTheMethodAndTheFitAndRunsNoFormulas) {
    SampleTable t = threeStandardsAndAnUnknown();
    t.sequence.back().name = QStringLiteral("=1+1");
    t.unit = QStringLiteral("@SUM(A1)");
    const std::vector<PeakResult> results = {peak(0, 1.9), peak(1, 2.1), peak(2, 2.9), peak(3, 3.1),
                                             peak(4, 5.0), peak(5, 5.0), peak(6, -3.5)};
    AnalysisMethod method;
    method.calibration.model = CalibrationModel::Nernstian;
    const PeakSummary s = summarizePeaks(results, t, method.calibration);
    const std::string table = peakCsvText(results, s, t.unit, method);
    // Negative numbers stay numbers; texts a spreadsheet would run are written as texts.
    EXPECT_NE(table.find("\r\n7,0.000,'=1+1,,0.000,-3.500000,"), std::string::npos) << table;
    // The table is one block: a header and a line per result, the method in a file of its own.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 7);
    EXPECT_EQ(table.find("\r\n\r\n"), std::string::npos);
    EXPECT_EQ(peakMethodFileName(QStringLiteral("run.peaks.csv")), QStringLiteral("run.peaks.method.csv"));
    EXPECT_EQ(peakMethodFileName(QStringLiteral("table")), QStringLiteral("table.method.csv"));
    const std::string csv = peakMethodCsvText(s, method, t.unit);
    EXPECT_NE(csv.find("\r\nConcentration unit,'@SUM(A1)\r\n"), std::string::npos);
    EXPECT_EQ(csv.find("Method\r\nStart baseline from (s),0\r\n"), 0u);
    EXPECT_NE(csv.find("\r\nPeak window from (s),auto\r\n"), std::string::npos);
    EXPECT_NE(
        csv.find("\r\nCalibration\r\nModel,Nernstian\r\nStandards,6\r\nStandards left out,0\r\nSlope (V per decade),"),
        std::string::npos);
    for (const char* key : {"Slope standard error (V per decade),", "Intercept (V),", "r²,", "s(y/x) (V),",
                            "Ideal slope (V per decade),0.0591"})
        EXPECT_NE(csv.find(key), std::string::npos) << key;
}
