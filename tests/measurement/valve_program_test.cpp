#include "measurement/valve_program.h"
#include "measurement/measurement_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using quendra::MeasurementRecord;

namespace {

MeasurementRecord compiled(const QStringList& lines, double cycleTime = 60.0) {
    MeasurementRecord r;
    r.CycleTime = cycleTime;
    quendra::compileValveProgram(lines, r);
    return r;
}

/// The durations of valve v (1-based) up to the zero that ends its list.
std::vector<double> durations(const MeasurementRecord& r, int v) {
    const auto& row = r.ValveGraph[static_cast<std::size_t>(v - 1)];
    std::vector<double> out{row[0]};
    for (std::size_t k = 1; k < row.size() && row[k] != 0.0; ++k) out.push_back(row[k]);
    return out;
}

}  // namespace

TEST(ValveProgram, WorkedExampleGivesStepTablesMasksAndRows) {
    MeasurementRecord r;
    r.CycleTime = 60.0;
    const int rows = quendra::compileValveProgram({"V1=10,20,SA", "V2=0,5,3*(5,5)"}, r);
    EXPECT_EQ(rows, 76);  // a valve graph of 30 pixels
    EXPECT_EQ(r.ValveStepTimes, (std::vector<double>{0, 5, 10, 15, 20, 25, 30, 35, 60}));
    EXPECT_EQ(r.ValveStepStates, (std::vector<std::uint16_t>{2, 0, 3, 1, 3, 1, 2, 0, 0}));
    EXPECT_EQ(r.StopValves, 1);
    EXPECT_EQ(r.PauseValves, 0);
    EXPECT_EQ(durations(r, 2), (std::vector<double>{0, 5, 5, 5, 5, 5, 5, 5}));
    EXPECT_TRUE(r.ValveUsed[0] && r.ValveUsed[1] && !r.ValveUsed[2]);
    EXPECT_EQ(r.ValveLineTop[0], 48);
    EXPECT_EQ(r.ValveLineTop[1], 62);
    EXPECT_EQ(r.ValveRow[1], 1);
}

TEST(ValveProgram, ItemsOfOneValve) {
    struct Case {
        const char* line;
        std::vector<double> list;
        std::uint16_t stop, pause;
    } cases[] = {
        {"V1=SA", {0}, 1, 0},            // open the whole cycle, and while stopped
        {"V1=5,0,3", {8}, 0, 0},         // a zero between durations joins them
        {"V1=10,0,5,5", {15, 5}, 0, 0},  // ... and leaves nothing of the join behind
        {"V1=5,0,3,7", {8, 7}, 0, 0},
        {"V1=0,0,5", {5}, 0, 0},           // open at 0, closed at 0 again: closed to 5 s
        {"V1=5,0,0,3", {5, 3}, 0, 0},      // two zero toggles cancel out
        {"V1=4,0,2,0,1,6", {7, 6}, 0, 0},  // two joins in a row
        {"V1=0*(2,3),4", {4}, 0, 0},       // a zero count drops the group and its comma
        {"V1=2*(1,2*(3))", {1, 3, 3, 1, 3, 3}, 0, 0},
        {"V1=-2*(4)", {4, 4}, 0, 0},              // the sign of a count is ignored
        {"V1= 5,6 ,7, SA,PA ,PA", {5, 7}, 0, 1},  // blank before a number only; SA/PA exactly
        {"xx V1=5", {5}, 0, 0},                   // text before the label is ignored
        {"V1=1*(1),1*(2),1*(3),1*(4),1*(5),1*(6),1*(7),1*(8),1*(9),1*(10),1*(11)",
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         0,
         0},                           // ten groups at most: the leftmost stays
        {"V1=3*(2", {2, 2, 2}, 0, 0},  // a group without ")" runs to the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const MeasurementRecord r = compiled({c.line});
        EXPECT_EQ(durations(r, 1), c.list);
        // Past the list's ending zero every entry stays 0: the valve graph and the step tables
        // read entries there too.
        const auto& row = r.ValveGraph[0];
        EXPECT_EQ(std::count(row.begin() + static_cast<long>(c.list.size()), row.end(), 0.0),
                  static_cast<long>(row.size() - c.list.size()));
        EXPECT_EQ(r.StopValves, c.stop);
        EXPECT_EQ(r.PauseValves, c.pause);
    }
}

TEST(ValveProgram, LinesAndLabels) {
    const MeasurementRecord r = compiled({"v3=5", "no label here", "V2=1,V1=2", "V4=10,20 V5=7"});
    EXPECT_FALSE(r.ValveUsed[2]);  // lower-case label
    // On one line the labels are looked for in valve order, each in what the previous one left.
    EXPECT_TRUE(r.ValveUsed[0]);
    EXPECT_EQ(durations(r, 1), (std::vector<double>{2}));
    EXPECT_FALSE(r.ValveUsed[1]);
    EXPECT_EQ(durations(r, 4), (std::vector<double>{10}));
    EXPECT_EQ(durations(r, 5), (std::vector<double>{7}));  // found inside V4's last item
    EXPECT_EQ(r.ValveLineTop[0], 48);
    EXPECT_EQ(r.ValveLineTop[3], 62);
    EXPECT_EQ(r.ValveLineTop[4], 76);
}

TEST(ValveProgram, AJoinedZeroLeavesNoStepBehind) {
    // V1 open 15..20 s and closed to the cycle end (no reopening at 25 s); V2 open 8..15 s only.
    const MeasurementRecord r = compiled({"V1=10,0,5,5", "V2=5,0,3,7"});
    EXPECT_EQ(r.ValveStepTimes, (std::vector<double>{0, 8, 15, 20, 60}));
    EXPECT_EQ(r.ValveStepStates, (std::vector<std::uint16_t>{0, 2, 1, 0, 0}));
}

TEST(ValveProgram, TogglesAtAndBeyondTheCycleEnd) {
    // A toggle exactly at the cycle time changes the last step; later ones are no steps.
    MeasurementRecord r = compiled({"V1=10,50", "V2=20,50,5"});
    EXPECT_EQ(r.ValveStepTimes, (std::vector<double>{0, 10, 20, 60}));
    EXPECT_EQ(r.ValveStepStates, (std::vector<std::uint16_t>{0, 1, 3, 2}));

    r = compiled({});
    EXPECT_EQ(r.ValveStepTimes, (std::vector<double>{0, 60}));
    EXPECT_EQ(r.ValveStepStates, (std::vector<std::uint16_t>{0, 0}));
}

TEST(ValveProgram, RecompilingForgetsThePreviousProgram) {
    MeasurementRecord r;
    quendra::compileValveProgram({"V1=1,2,3,SA,PA", "V7=3"}, r);
    quendra::compileValveProgram({"V2=4"}, r);
    EXPECT_FALSE(r.ValveUsed[0]);
    EXPECT_FALSE(r.ValveUsed[6]);
    EXPECT_EQ(r.ValveGraph[0][1], 0.0);
    EXPECT_EQ(r.StopValves, 0);
    EXPECT_EQ(r.PauseValves, 0);
    EXPECT_EQ(r.ValveLineTop[1], 48);
}

TEST(ValveProgram, AValveUsesItsFirst5000Numbers) {
    const MeasurementRecord r = compiled({"V1=6000*(0.001)"});
    const auto& row = r.ValveGraph[0];
    EXPECT_EQ(row[4999], 0.001);
    EXPECT_EQ(row[5000], 0.0);
    EXPECT_EQ(r.ValveStepTimes.size(), 5002u);  // 0, 5000 toggles, the cycle time
}

TEST(ValveProgram, HugeRepeatCountsExpandOnlyWhatCanBeUsed) {
    // Without a bound these would need gigabytes; what follows the group still counts.
    QString nested = QStringLiteral("1");
    for (int i = 0; i < 10; ++i) nested = QStringLiteral("1000*(") + nested + u')';
    const MeasurementRecord a = compiled({"V1=1000000000*(2),SA", "V2=" + nested + ",PA"});
    EXPECT_EQ(a.StopValves, 1);
    EXPECT_EQ(a.PauseValves, 2);
    EXPECT_EQ(a.ValveGraph[0][4999], 2.0);
    EXPECT_EQ(a.ValveGraph[1][4999], 1.0);

    const QString expanded = quendra::expandRepeatGroups(QStringLiteral("999999999999*(7,8),9"));
    EXPECT_LE(expanded.count(u',') + 1, quendra::kMaxValveItems);
    EXPECT_TRUE(expanded.startsWith(QStringLiteral("7,8,7,8")));
    EXPECT_TRUE(expanded.endsWith(QStringLiteral("7,8,9")));
}

TEST(ValveProgram, ExpansionWithinTheBoundIsExact) {
    EXPECT_EQ(quendra::expandRepeatGroups(QStringLiteral("0,5,3*(5,5)")), QStringLiteral("0,5,5,5,5,5,5,5"));
    EXPECT_EQ(quendra::expandRepeatGroups(QStringLiteral("2*(1,2*(3))")), QStringLiteral("1,3,3,1,3,3"));
    EXPECT_EQ(quendra::expandRepeatGroups(QStringLiteral("*(1)")), QStringLiteral("*(1)"));
    EXPECT_EQ(quendra::expandRepeatGroups(QStringLiteral("x*(1),5")), QStringLiteral("5"));
    const QString big = quendra::expandRepeatGroups(QStringLiteral("25000*(0,1)"));
    EXPECT_EQ(big.count(u',') + 1, 50000);
}
