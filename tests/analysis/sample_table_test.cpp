// Samples of a measurement: the sequence, the samples file and the summed-up table.
#include "analysis/peak_summary.h"
#include "analysis/sample_table.h"
#include "base/io_error.h"
#include "tests/test_support.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace quendra;

namespace {

SampleTable threeStandardsAndAnUnknown() {
    SampleTable t;
    t.unit = QStringLiteral("mg/L");
    t.sequence = {{QStringLiteral("S1"), 1.0, 2}, {QStringLiteral("S2"), 2.0, 2}, {QStringLiteral("S3"), 4.0, 2},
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

    const SampleTable damaged = parseSampleFile(
        "junk\n[Samples]\nUnit=mM\n[Sequence]\nA\tx\t0\nB\t1e-3\t5\nno tab\n[Rows]\nC\t2\n\n");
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
            EXPECT_EQ(e.text(), folder.file(QString::fromLatin1(c.name)) + QStringLiteral(".samples: ") + QString::fromLatin1(c.message));
        }
    }
}

TEST(PeakSummary, ReplicatesCalibrationAndTable) {
    SampleTable t = threeStandardsAndAnUnknown();
    // Heights 1 + c, the unknown at 3.5 (c = 2.5); the last cycle is cut off and does not count.
    const std::vector<PeakResult> results = {
        peak(0, 1.9), peak(1, 2.1), peak(2, 2.9), peak(3, 3.1), peak(4, 5.0), peak(5, 5.0),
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
        "Extrapolated\r\n";
    EXPECT_EQ(csv.substr(0, header.size()), header);
    EXPECT_NE(csv.find("\r\n1,0.000,S1,1,0.000,1.900000,3.800000,,0.000000,0.0,,2,2.000000,0.141421,7.07,,,,\r\n"),
              std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n7,0.000,\"River, \"\"north\"\"\",,"), std::string::npos);
    EXPECT_NE(csv.find(",2.5,"), std::string::npos);
    EXPECT_NE(csv.find("9.900000,19.800000,,0.000000,0.0,incomplete,,,,,,,,\r\n"), std::string::npos);
    const std::string tab = peakTableText(results, s, t.unit, settings, TableFormat::Tab);
    EXPECT_NE(tab.find("\n7\t0.000\tRiver, \"north\"\t\t"), std::string::npos);
    EXPECT_EQ(tab.find(','), tab.find(", \"north"));  // no comma but the one in the name
}
