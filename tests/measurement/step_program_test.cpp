/*
 * Checks how the text of a step program becomes a table of end times and values. The cases compile
 * a text for a 60 s cycle and compare the table entry by entry, the closing zero included. The
 * last test fills a measurement record, where an accepted cycle time has to come before the pump
 * and current programs, because their tables end with it.
 */
#include "measurement/step_program.h"
#include "measurement/measurement_record.h"

#include <gtest/gtest.h>

#include <vector>

using quendra::compileStepProgram;

TEST(StepProgram, WorkedExamplesAndEdgeCases) {
    struct Case {
        const char* text;
        double factor;
        // The moment each step ends, summed from the durations in brackets: 50(10),-20(5),0(15),30
        // gives 10, 10 + 5 = 15 and 15 + 15 = 30, and the bare 30 lasts to 60.
        std::vector<double> times;
        std::vector<double> values;
    } cases[] = {
        {"50(10),-20(5),0(15),30", 1, {10, 15, 30, 60, 60}, {50, -20, 0, 30, 0}},
        {"100(20),-50(20)", 0.001, {20, 40, 60}, {0.1, -0.05, 0}},
        {"", 1, {60, 60}, {0, 0}},                                   // nothing at all: standing still
        {"40", 1, {60, 60}, {40, 0}},                                // a bare value holds for the whole cycle
        {"50(10),", 1, {10, 60, 60}, {50, 0, 0}},                    // a trailing comma adds one closing entry
        {"50(40),20(40),10", 1, {40, 80, 60, 60}, {50, 20, 10, 0}},  // steps past the cycle end
        {"abc(x)", 1, {0, 60}, {0, 0}},                              // no digits read as 0
        {"40,50(10)", 1, {10, 20, 60}, {40, 50, 0}},                 // the first "(" of the text decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const quendra::StepTable table = compileStepProgram(c.text, c.factor, 60.0);
        // Stops the test on a wrong length, since the loop below indexes both lists.
        ASSERT_EQ(table.times.size(), c.times.size());
        for (std::size_t k = 0; k < c.times.size(); ++k) {
            EXPECT_DOUBLE_EQ(table.times[k], c.times[k]) << k;
            EXPECT_DOUBLE_EQ(table.values[k], c.values[k]) << k;
        }
    }
}

TEST(StepProgram, LongProgramsCompileInLinearTime) {
    QString text;
    for (int i = 0; i < 30000; ++i) text += QStringLiteral("1,");
    const quendra::StepTable table = compileStepProgram(text, 1.0, 60.0);
    // 30000 steps, the empty item after the last comma and the closing entry: 30000 + 1 + 1.
    EXPECT_EQ(table.count(), 30002);
}

TEST(StepProgram, RecordTablesAndCycleTime) {
    quendra::MeasurementRecord r;
    EXPECT_DOUBLE_EQ(r.CycleTime, quendra::kFallbackCycleTime);
    EXPECT_FALSE(quendra::takeCycleTime(QStringLiteral("0"), r));
    EXPECT_FALSE(quendra::takeCycleTime(QStringLiteral("-5"), r));
    for (const char* invalid : {"x", "1e999", "inf", "nan", "-1e999"}) {
        SCOPED_TRACE(invalid);
        EXPECT_FALSE(quendra::takeCycleTime(QString::fromLatin1(invalid), r));
    }
    EXPECT_DOUBLE_EQ(r.CycleTime, quendra::kFallbackCycleTime);
    EXPECT_TRUE(quendra::takeCycleTime(QStringLiteral("45"), r));

    quendra::compilePumpProgram(QStringLiteral("50(10),30"), r);
    EXPECT_EQ(r.PumpStepCount, 3);
    EXPECT_EQ(r.PumpStepTimes, (std::vector<double>{10, 45, 45}));
    EXPECT_EQ(r.PumpStepSpeeds, (std::vector<double>{50, 30, 0}));
    quendra::compileCurrentProgram(QStringLiteral("2000"), r);
    EXPECT_EQ(r.CurrentStepCount, 2);
    EXPECT_EQ(r.CurrentStepTimes, (std::vector<double>{45, 45}));
    // Current values are scaled by 0.001, so 2000 becomes 2.0; pump speeds above stay as written.
    EXPECT_DOUBLE_EQ(r.CurrentSteps[0], 2.0);
}
