/*
 * Checks the decisions behind a run apart from any window or instrument: the buttons and status
 * text of a run state, the program step in force, the potential range, the zero line and the
 * timing texts. The tests pass plain values, or a MeasurementRecord filled in by hand, to free
 * functions and compare what comes back. They share no state, so they can run in any order. Within
 * a test the order can matter, because one record may be changed between checks.
 */
#include "measurement/run_control.h"
#include "measurement/measurement_record.h"
#include "measurement/run_parameters.h"

#include <gtest/gtest.h>

using quendra::MeasurementRecord;

// The second argument shows only while stopped, where it turns the empty status into "Zoom"; a
// running state given true still reads "Measuring". Run is enabled in both the stopped and the
// paused pattern.
TEST(RunControlCore, PatternOfEachRunState) {
    const auto stopped = quendra::runPattern(quendra::kStopped, false);
    EXPECT_TRUE(stopped.run && !stopped.pause && !stopped.stop);
    EXPECT_EQ(stopped.status, QString());
    EXPECT_EQ(quendra::runPattern(quendra::kStopped, true).status, QStringLiteral("Zoom"));
    const auto running = quendra::runPattern(quendra::kRunning, true);
    EXPECT_TRUE(!running.run && running.pause && running.stop);
    EXPECT_EQ(running.status, QStringLiteral("Measuring"));
    const auto paused = quendra::runPattern(quendra::kPaused, false);
    EXPECT_TRUE(paused.run && !paused.pause && paused.stop);
    EXPECT_EQ(paused.status, QStringLiteral("Pause"));
}

// An index past the end of its table takes the last entry: pump step 7 of {50, 20, 0} gives 0, and
// current step 9 of {0.1, 0.2} gives 0.2.
TEST(RunControlCore, StepsInForceStayWithinTheirTables) {
    MeasurementRecord r;
    r.PumpStepSpeeds = {50, 20, 0};
    r.CurrentSteps = {0.1, 0.2};
    r.ValveStepStates = {3, 1, 0};
    struct Case {
        std::int32_t pump, current;
        // The valve index runs one ahead of the mask in force: 1 gives the first mask (3) and 3
        // gives the third (0). Index 0 has no step before it and also gives the first.
        std::uint32_t valve;
        double speed, amps;
        std::uint16_t mask;
    } cases[] = {
        {0, 0, 0, 50, 0.1, 3},
        {1, 1, 1, 20, 0.2, 3},
        {2, 1, 3, 0, 0.2, 0},
        {7, 9, 12, 0, 0.2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valve);
        r.PumpStepIndex = c.pump;
        r.CurrentStepIndex = c.current;
        r.ValveStepIndex = c.valve;
        EXPECT_EQ(quendra::pumpSpeedInForce(r), c.speed);
        EXPECT_EQ(quendra::currentInForce(r), c.amps);
        EXPECT_EQ(quendra::resumeValveMask(r), c.mask);
    }
    EXPECT_EQ(quendra::firstValveMask(r), 3);
    // A record without valve steps must yield mask 0 rather than read a first entry that is not
    // there.
    EXPECT_EQ(quendra::firstValveMask(MeasurementRecord()), 0);
}

// A limit belongs to its own range: 0.2 still gives 3, while 0.21 moves on to 2. The sign is
// ignored, so -2 is judged as 2, and values as large as 50 stay at range 0.
TEST(RunControlCore, PotentialRangeCoversTheLargestBound) {
    struct Case {
        double volts;
        int range;
    } cases[] = {{0, 3}, {0.2, 3}, {0.21, 2}, {0.5, 2}, {1, 1}, {-2, 1}, {2.5, 0}, {5, 0}, {50, 0}};
    for (const Case& c : cases) EXPECT_EQ(quendra::potentialRangeFor(c.volts), c.range) << c.volts;
}

// The source depends on the state: the cursor value when stopped, the last point when running, and
// when paused the live reading, or the last point if there is none.
TEST(RunControlCore, ZeroLineTakesTheValueNowShown) {
    MeasurementRecord r;
    using quendra::kPaused, quendra::kRunning, quendra::kStopped;
    const std::optional<double> none;
    EXPECT_FALSE(quendra::zeroLineValue(r, kStopped, none, 9.0));  // no cursor
    EXPECT_EQ(quendra::zeroLineValue(r, kStopped, 0.0123, 9.0), 0.0123);

    EXPECT_FALSE(quendra::zeroLineValue(r, kRunning, 0.0123, none));  // no point yet
    r.Points.append(0, 0.25);
    r.Points.append(1, 0.5);
    EXPECT_EQ(quendra::zeroLineValue(r, kRunning, 0.0123, 9.0), 0.5);
    EXPECT_EQ(quendra::zeroLineValue(r, kPaused, 0.0123, 0.75), 0.75);
    EXPECT_EQ(quendra::zeroLineValue(r, kPaused, none, none), 0.5);

    // The value is divided by the unit factor and shown with one decimal more than the signal:
    // 0.0123456 / 0.001 = 12.3456, which three decimals round to 12.346.
    r.YUnitFactor = 0.001;
    r.SignalDecimals = 2;
    EXPECT_EQ(quendra::zeroLineText(r, 0.0123456), QStringLiteral("12.346"));
    EXPECT_EQ(quendra::zeroLineText(r, -0.5), QStringLiteral("-500.000"));
}

// A run takes its period and cycle time only from texts that are numbers as a whole and within
// what the acquisition can do; everything else is refused with a message.
TEST(RunControlCore, PeriodAndCycleTimeAreCheckedBeforeARun) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        QString period, unit, cycle;
        double seconds;  // the period when both are right
        const char* periodProblem;
        const char* cycleProblem;
    };
    const QString ms = QStringLiteral("ms"), s = QStringLiteral("s");
    // 1e308 fits a double and fails on the range, whereas 1e999 overflows and counts as no number.
    // The NUL case passes its length of 4, since the text would otherwise end at the NUL.
    const Case cases[] = {
        {"usual", "100", ms, "30", 0.1, "", ""},
        {"blanks around", " 1 ", s, " 1 ", 1.0, "", ""},
        {"shortest", "1", ms, "0.001", 0.001, "", ""},
        {"longest", "3600", s, "1e6", 3600.0, "", ""},
        {"no unit: seconds", "2", "", "2", 2.0, "", ""},
        {"cycle shorter than the period", "100", ms, "0.05", 0, "",
         "The cycle time 0.05 s is shorter than the period (0.1 s)."},
        {"zero", "0", ms, "30", 0, "The period 0 ms is outside 1 ms to 3600 s.", ""},
        {"negative", "-5", s, "30", 0, "The period -5 s is outside 1 ms to 3600 s.", ""},
        {"below a millisecond", "0.5", ms, "30", 0, "The period 0.5 ms is outside 1 ms to 3600 s.", ""},
        {"absurd", "1e308", s, "1e308", 0, "The period 1e308 s is outside 1 ms to 3600 s.",
         "The cycle time 1e+308 s is outside 0 to 1000000 s."},
        {"too large to hold", "1e999", s, "30", 0, "The period \"1e999\" is not a number.", ""},
        {"words", "abc", ms, "nan", 0, "The period \"abc\" is not a number.",
         "The cycle time \"nan\" is not a number."},
        {"empty", "", ms, "", 0, "The period \"\" is not a number.", "The cycle time \"\" is not a number."},
        {"trailing text", "100x", ms, "30 s", 0, "The period \"100x\" is not a number.",
         "The cycle time \"30 s\" is not a number."},
        {"a NUL inside",
         QString::fromLatin1("1\0"
                             "00",
                             4),
         ms, "30", 0, "The period \"1?00\" is not a number.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const quendra::RunTiming t = quendra::checkRunTiming(c.period, c.unit, c.cycle);
        EXPECT_EQ(t.periodProblem, QString::fromUtf8(c.periodProblem));
        EXPECT_EQ(t.cycleTimeProblem, QString::fromUtf8(c.cycleProblem));
        // An empty expected message means the field is accepted, so the timing is ok only when
        // both are empty.
        EXPECT_EQ(t.ok(), !*c.periodProblem && !*c.cycleProblem);
        if (t.ok()) EXPECT_DOUBLE_EQ(t.period, c.seconds);
    }
}
