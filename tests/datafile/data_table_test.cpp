/*
 * Checks how measured points become tab-separated text, first through DataTableLines and
 * appendTableText, then through DataTextModel, which adds edits and cancellable output. The tests
 * start from the small data set in source() and change what they need, and build() turns it into a
 * header and body that compare as plain strings. Short expected texts are written out in full, so
 * a change in rounding, tabs or line breaks shows up.
 */
#include "datafile/data_table.h"
#include "datafile/data_text_model.h"
#include "measurement/point_gaps.h"

#include <vector>

#include <gtest/gtest.h>

using namespace quendra;

namespace {

// Three points, period 100 ms, time axis in s with 1 decimal, signal axis in mV with 2 decimals.
const std::vector<double> kVolts = {0.0123456, -0.5, 0.0};

// Values are divided by their unit factor and printed with one decimal more than the axis has:
// 0.0123456 / 0.001 = 12.3456 reads 12.346 with signalDecimals 2, and 0.1 s reads 0.10 with
// timeDecimals 1.
DataTableSource source() {
    DataTableSource s;
    s.values = kVolts;
    s.period = 0.1;
    s.timeUnitFactor = 1.0;
    s.timeDecimals = 1;
    s.signalUnitFactor = 0.001;
    s.signalDecimals = 2;
    s.timeUnit = QStringLiteral("s");
    s.currentUnit = QStringLiteral("uA");
    s.signalUnit = QStringLiteral("mV");
    return s;
}

/// The header and the lines joined by "\n", as the window shows them.
struct Table {
    QString header;
    std::string body;
};

Table build(const DataTableColumns& columns, const DataTableSource& s) {
    const DataTableLines lines(columns, s);
    Table t{lines.header(), {}};
    // The last argument leaves out the break after the final line, so three points give two
    // breaks.
    appendTableText(
        t.body, lines.lineCount(), [&](std::string& out, std::size_t i) { lines.appendLine(out, i); }, "\n", false);
    return t;
}

}  // namespace

TEST(DataTable, ColumnChoices) {
    struct Case {
        const char* name;
        DataTableColumns columns;
        const char* header;
        const char* body;
    };
    // The header has a tab after each column name, the lines only between columns. With no column
    // chosen the three lines remain but are empty, which leaves just the two breaks between them.
    const Case cases[] = {
        {"all",
         {true, true, true, true},
         "Point\tTime [s]\tCurr [uA]\tPot [mV]\t",
         "0\t0.00\t0\t12.346\n1\t0.10\t0\t-500.000\n2\t0.20\t0\t0.000"},
        {"point number only", {true, false, false, false}, "Point\t", "0\n1\n2"},
        {"time only", {false, true, false, false}, "Time [s]\t", "0.00\n0.10\n0.20"},
        {"current and potential",
         {false, false, true, true},
         "Curr [uA]\tPot [mV]\t",
         "0\t12.346\n0\t-500.000\n0\t0.000"},
        {"none", {false, false, false, false}, "", "\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Table table = build(c.columns, source());
        EXPECT_EQ(table.header, QString::fromLatin1(c.header));
        EXPECT_EQ(table.body, c.body);
    }
}

TEST(DataTable, AMissingPointKeepsItsLineAndTimeWithAnEmptyValue) {
    DataTableSource s = source();
    const std::vector<double> volts = {0.0123456, kMissingValue, 0.0};
    s.values = volts;
    // Point 1 keeps the tab before its empty value, so the columns still line up.
    EXPECT_EQ(build({true, true, true, true}, s).body, "0\t0.00\t0\t12.346\n1\t0.10\t0\t\n2\t0.20\t0\t0.000");
}

TEST(DataTable, NoPointsGiveNoDataUnderTheHeader) {
    DataTableSource s = source();
    s.values = {};
    // Empty braces take the default column choice, which the header below shows to be four
    // columns.
    const Table table = build({}, s);
    EXPECT_EQ(table.header, QStringLiteral("Point\tTime [s]\tCurr [uA]\tPot [mV]\t"));
    EXPECT_EQ(table.body, "No data");
}

TEST(DataTable, TimesFollowThePeriodAndTheTimeUnit) {
    DataTableSource s = source();
    s.period = 30.0;  // s
    s.timeUnitFactor = 60.0;
    s.timeDecimals = 2;
    s.timeUnit = QStringLiteral("min");
    const Table table = build({false, true, false, false}, s);
    EXPECT_EQ(table.header, QStringLiteral("Time [min]\t"));
    // Point 1 lies at 30 s / 60 = 0.5 min.
    EXPECT_EQ(table.body, "0.000\n0.500\n1.000");
}

// Copying and writing a long table can be cancelled part-way; the progress sees every step.
TEST(DataTable, TextStopsWhenTheProgressCancels) {
    const std::vector<double> volts(1000, 0.001);
    DataTableSource s = source();
    s.values = volts;
    DataTextModel model;
    model.setTable({true, false, false, false}, s);
    std::vector<std::size_t> seen;
    // Returning false stops the work. That first happens at 500, so text() returns no string and
    // reports no later step.
    const auto cancelAt500 = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 1000u);
        seen.push_back(done);
        return done < 500;
    };
    EXPECT_FALSE(model.text("\r\n", true, cancelAt500, 100));
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 100, 200, 300, 400, 500}));

    seen.clear();
    const std::optional<std::string> all = model.text(
        "\r\n", true,
        [&](std::size_t done, std::size_t) {
            seen.push_back(done);
            return true;
        },
        400);
    ASSERT_TRUE(all);
    // 1000 is no multiple of 400, yet the end is reported too, after a shorter last step.
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 400, 800, 1000}));
    EXPECT_TRUE(all->starts_with("0\r\n1\r\n"));
    EXPECT_TRUE(all->ends_with("\r\n998\r\n999\r\n"));
}

// Lines are made when asked for; an edited line stands in the text until the table is set again.
TEST(DataTable, ModelGivesLinesOnDemandAndKeepsEdits) {
    DataTextModel model;
    model.setTable({}, source());
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(1).data().toString(), QStringLiteral("1\t0.10\t0\t-500.000"));
    EXPECT_TRUE(model.setData(model.index(1), QStringLiteral("edited \u00B5V"), Qt::EditRole));
    EXPECT_EQ(model.index(1).data().toString(), QStringLiteral("edited \u00B5V"));
    // The text is UTF-8, so U+00B5 comes out as the two bytes C2 B5.
    EXPECT_EQ(model.text("\n", false), "0\t0.00\t0\t12.346\nedited \xC2\xB5V\n2\t0.20\t0\t0.000");

    model.setTable({}, source());
    EXPECT_EQ(model.index(1).data().toString(), QStringLiteral("1\t0.10\t0\t-500.000"));
    DataTableSource none = source();
    none.values = {};
    model.setTable({}, none);
    // The "No data" line counts as a row.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.text("\r\n", true), "No data\r\n");
}
