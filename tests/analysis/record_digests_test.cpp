// The digests that bind a measurement's results to its history: written with the samples file,
// checked on reading, each section of either file changed by hand told by file and section.
#include "analysis/record_digests.h"

#include "analysis/edit_history.h"
#include "analysis/sample_table.h"
#include "datafile/data_file.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

using namespace quendra;

namespace {

// Both files as the text they would hold on disk, so a test can edit the bytes directly and hand
// them to the check.
struct Record {
    std::string data;
    std::string samples;
};

// The period is in seconds and has to agree with the "100" and "ms" that written() puts into the
// setup. With the millivolt factor and four decimals, 0.0612 V stands in the data file as 61.2000.
constexpr double kPeriod = 0.1, kCycleTime = 30.0, kMillivolts = 1e-3;
constexpr int kDecimals = 4;

SampleTable dayOfSamples() {
    SampleTable t;
    t.unit = QStringLiteral("mg/L");
    t.method = AnalysisMethod{};
    t.sequence = {{QStringLiteral("Std 1"), 1.0, 2}, {QStringLiteral("QC"), 2.0, 1, SampleType::QcCheck}};
    // Two replicates of one standard, the second excluded with a reason. In the samples file a tab
    // comes before that reason, which sets it apart from "excluded: air bubble" in the history,
    // where a space does.
    t.rows = {{QStringLiteral("Std 1"), 1.0},
              {QStringLiteral("Std 1"), 1.0, std::nullopt, 1.0, QStringLiteral("air bubble")}};
    const QDateTime at(QDate(2026, 3, 14), QTime(9, 5, 0), QTimeZone(3600));
    t.history << sealedRecordLine({at, QStringLiteral("Anna"), QStringLiteral("Cycle 2 exclusion"),
                                   QStringLiteral("counted"), QStringLiteral("excluded: air bubble")},
                                  {});
    return t;
}

/// A measurement written as the program writes it: the data file, and the samples file sealed
/// with the digests of both.
Record written() {
    // The last value does not fit four decimals: 0.123456789 V is 123.456789 mV, written as
    // 123.4568. The digests are made from these unrounded volts but checked against the values
    // read back, so they have to follow the written figures. The NaN puts a missing point through
    // the same round trip.
    const std::vector<double> volts = {0.0501234, 0.0612, -0.00049, std::nan(""), 0.0, 0.123456789};
    DataFileContents contents;
    contents.setup.period = QStringLiteral("100");
    contents.setup.periodUnits = QStringLiteral("ms");
    contents.setup.cycleTime = QStringLiteral("30");
    contents.values = volts;
    contents.unitFactor = kMillivolts;
    contents.decimals = kDecimals;
    return {encodeDataFile(contents),
            sealSampleFile(encodeSampleFile(dayOfSamples()),
                           writtenDataFileDigests(volts, kPeriod, kCycleTime, kMillivolts, kDecimals))};
}

/// The check of a record read back, as opening it checks it.
RecordCheck checked(const Record& r, double period = kPeriod) {
    // The points come from the text but the period from the caller, so a test can vary it without
    // touching the data file.
    const LoadedDataFile data = parseDataFile(r.data);
    return checkRecord(r.samples, QStringLiteral("/lab/day.qnd"),
                       readDataFileDigests(data.values, period, kCycleTime, kMillivolts));
}

void replace(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // A case that edits nothing would prove nothing, so absent text fails. The assertion leaves
    // only this helper: the calling test runs on with the text unedited.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

}  // namespace

TEST(RecordDigests, AWrittenRecordReadsBackBoundAndAsBefore) {
    const Record r = written();
    const RecordCheck check = checked(r);
    EXPECT_EQ(check.state, RecordCheck::State::Bound);
    EXPECT_TRUE(check.lines().isEmpty());
    EXPECT_EQ(check.reportLines(),
              QStringList{QStringLiteral("Bound: the points, rows, method and sequence match the digests kept in "
                                         "day.qnd.samples")});
    // The section is passed over by the samples file's reader: the table is as it was, nothing said.
    std::vector<SampleFileProblem> problems;
    EXPECT_EQ(parseSampleFile(r.samples, &problems), dayOfSamples());
    EXPECT_TRUE(problems.empty());
    EXPECT_NE(r.samples.find("\r\n[Digests]\r\nData="), std::string::npos);

    // Line ends changed by a text editor change nothing the results stand on.
    Record lf = r;
    // Each pass drops one CR, keeps its LF and searches again from the start, until no CR LF pair
    // is left.
    for (std::string* text : {&lf.data, &lf.samples})
        for (std::size_t at; (at = text->find("\r\n")) != std::string::npos;) text->erase(at, 1);
    EXPECT_EQ(checked(lf).state, RecordCheck::State::Bound);
}

TEST(RecordDigests, EachSectionChangedByHandIsToldByFileAndSection) {
    struct Case {
        const char* what;
        std::function<void(Record&)> change;
        const char* file;
        const char* section;
    };
    // Each edit stays within one section, since the loop accepts exactly one mismatch. The raised
    // point is 61.2 × 1.05 = 64.26, and the line ends around it make the search match a whole
    // line, not part of a longer number.
    const Case cases[] = {
        {"an exclusion's reason removed", [](Record& r) { replace(r.samples, "\tair bubble", ""); }, "day.qnd.samples",
         "Rows"},
        {"a point 5 % higher", [](Record& r) { replace(r.data, "\r\n61.2000\r\n", "\r\n64.2600\r\n"); }, "day.qnd",
         "Data"},
        {"a point added", [](Record& r) { r.data += "1.0000\r\n"; }, "day.qnd", "Data"},
        {"a method key", [](Record& r) { replace(r.samples, "Min r2=0.995", "Min r2=0.9"); }, "day.qnd.samples",
         "Method"},
        {"a sequence line's replicates", [](Record& r) { replace(r.samples, "Std 1\t1\t2", "Std 1\t1\t3"); },
         "day.qnd.samples", "Sequence"},
        {"the unit", [](Record& r) { replace(r.samples, "Unit=mg/L", "Unit=ug/L"); }, "day.qnd.samples", "Samples"},
        {"the last history record removed",
         [](Record& r) {
             // 11 is "[History]" (9) plus CR LF (2), so the header stays and what follows it goes.
             // An emptied section is told as changed; the next test takes away the header itself
             // and expects "removed".
             const std::size_t from = r.samples.find("[History]\r\n") + 11;
             r.samples.erase(from, r.samples.find("[Digests]") - from);
         },
         "day.qnd.samples", "History"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record r = written();
        c.change(r);
        const RecordCheck check = checked(r);
        EXPECT_EQ(check.state, RecordCheck::State::Changed);
        // Stops the test before mismatches[0] is read from an empty list; the cases after it are
        // then not run.
        ASSERT_EQ(check.mismatches.size(), 1u);
        EXPECT_EQ(check.mismatches[0].file, QString::fromUtf8(c.file));
        EXPECT_EQ(check.mismatches[0].section, QString::fromUtf8(c.section));
        EXPECT_EQ(check.lines(), QStringList{QStringLiteral("%1 [%2] was changed outside the program: it does not "
                                                            "match the digest kept with the measurement")
                                                 .arg(QString::fromUtf8(c.file), QString::fromUtf8(c.section))});
    }
}

// With a cycle of 30 s, a period of 0.2 s instead of 0.1 s makes 150 points a cycle instead of
// 300. The points themselves are unchanged, so only the setup is told.
TEST(RecordDigests, ThePeriodASectionRemovedAndAnOlderFileAreTold) {
    // Another period puts the points into other cycles.
    EXPECT_EQ(checked(written(), 0.2).lines(),
              QStringList{QStringLiteral("day.qnd [Setup] (period, cycle time or signal unit) was changed outside "
                                         "the program: it does not match the digest kept with the measurement")});

    Record removed = written();
    // Only the header goes and its record line stays behind, which may disturb another section
    // too. The test therefore looks for the "removed" line among those told and does not compare
    // the whole list.
    replace(removed.samples, "[History]\r\n", "");
    const RecordCheck check = checked(removed);
    EXPECT_EQ(check.state, RecordCheck::State::Changed);
    EXPECT_TRUE(check.lines().contains(QStringLiteral("day.qnd.samples [History] was removed outside the program")))
        << check.lines().join(u'\n').toStdString();

    // Without its digests a samples file reads as before, said to be unbound.
    Record older = written();
    // Cuts from the header to the end of the text, so the digests have to be the last section for
    // the table to read back whole below.
    older.samples.erase(older.samples.find("[Digests]"));
    const RecordCheck unbound = checked(older);
    EXPECT_EQ(unbound.state, RecordCheck::State::Unbound);
    EXPECT_EQ(unbound.lines(), QStringList{QStringLiteral("day.qnd.samples keeps no digests (saved by an older copy "
                                                          "of the program): its results are not bound to its "
                                                          "history")});
    EXPECT_EQ(parseSampleFile(older.samples), dayOfSamples());
}
