#include "measurement/acquisition_tick.h"
#include "instrument/module_codes.h"
#include "measurement/measurement_record.h"
#include "measurement/step_program.h"
#include "measurement/valve_program.h"
#include "tests/measurement/fake_rig.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using quendra::MeasurementRecord;

namespace {

/// The main window as the tick sees it; writes what it is asked to do into the rig's log, so the
/// order of instrument commands and window actions can be read in one list.
QString draw(double time, double value) {
    return QStringLiteral("Draw ") + QString::number(time, 'g', 12) + u' ' + QString::number(value, 'g', 12);
}

QSet<QString> distinct(const QStringList& list) { return QSet<QString>(list.begin(), list.end()); }

class RecordingSink : public quendra::TickSink {
public:
    RecordingSink(MeasurementRecord& record, FakeRig& rig) : record_(record), rig_(rig) {}
    QString timeText, signalText, numberText, live;
    QStringList aborts;
    int clockWarnings = 0;

    void setValves(std::uint16_t mask) override { rig_.log << QStringLiteral("Valves %1").arg(mask); }
    void drawPoint(double time, double value) override { rig_.log << draw(time, value); }
    void showPoint(const QString& time, const QString& signal, const QString& number) override {
        timeText = time;
        signalText = signal;
        numberText = number;
    }
    void showLivePotential(double, const QString& signal) override { live = signal; }
    void showClockNotCounting() override { ++clockWarnings; }
    void cycleCompleted(std::uint32_t cycle) override { rig_.log << QStringLiteral("Cycle %1").arg(cycle); }
    void stop() override {
        rig_.log << QStringLiteral("Stop");
        record_.RunState = quendra::kStopped;
    }
    void abort(const QString& message) override {
        aborts << message;
        stop();
    }

private:
    MeasurementRecord& record_;
    FakeRig& rig_;
};

/// A rig whose clock reads as the timer module counts, in whole steps of 10 µs: the pass at 0.3 s
/// reads the double nearest 0.3, as a real timer gives it.
class CountingRig : public FakeRig {
public:
    double GetTime() override { return quendra::timerSeconds(static_cast<std::uint32_t>(std::llround(clock / 1e-5))); }
};

/// The commands of a rig's log, each after the number of the pass (0-based) that sent it.
QStringList commandsByPass(const QStringList& log) {
    QStringList out;
    int pass = -1;
    for (const QString& line : log) {
        if (line == QStringLiteral("Sample"))
            ++pass;
        else
            out << QStringLiteral("%1: %2").arg(pass).arg(line);
    }
    return out;
}

class TickTest : public ::testing::Test {
protected:
    TickTest() {
        r.Period = 1.0 / 16;
        r.XMax = 100;
        r.XUnitFactor = 1;
        r.YUnitFactor = 0.001;
        r.TimeDecimals = 3;
        r.SignalDecimals = 2;
        r.CycleTime = 60;
        quendra::compilePumpProgram(QString(), r);
        quendra::compileCurrentProgram(QString(), r);
        quendra::compileValveProgram({}, r);
        r.freshStart(QStringLiteral("start"));
        r.RunState = quendra::kRunning;
        options.timeUnitName = QStringLiteral("s");
        options.signalUnitName = QStringLiteral("mV");
    }

    void tick() { quendra::runAcquisitionTick(r, rig, options, sink, wall); }

    MeasurementRecord r;
    FakeRig rig;
    quendra::TickOptions options;
    RecordingSink sink{r, rig};
    quendra::WallClock wall = rig.computerClockFunction();
};

}  // namespace

TEST_F(TickTest, PointsCarryNominalTimesAndAverageTheirSamples) {
    tick();
    // Passes at 0, 1/64, ..., 7/64 (the first past 0.105 s); points due at 0 and 1/16.
    EXPECT_EQ(rig.log.count(QStringLiteral("Sample")), 8);
    ASSERT_EQ(r.Points.count(), 2);
    EXPECT_EQ(r.Points.times()[0], 0.0);
    EXPECT_EQ(r.Points.values()[0], 0.0);  // the first sample of the first pass
    EXPECT_EQ(r.Points.times()[1], 1.0 / 16);
    EXPECT_DOUBLE_EQ(r.Points.values()[1], (1 + 2 + 3 + 4) / 64.0 / 4);
    EXPECT_EQ(r.SampleCount, 3);  // passes 5..7 belong to the next point
    EXPECT_EQ(r.NextPointTime, 2.0 / 16);
    EXPECT_EQ(sink.timeText, QStringLiteral("0.062 s"));  // an exact half goes to the even digit
    EXPECT_EQ(sink.signalText, QStringLiteral("39.06 mV"));
    EXPECT_EQ(sink.numberText, QStringLiteral("1"));
    EXPECT_TRUE(rig.log.contains(draw(0.0625, 2.5 / 64)));
}

TEST_F(TickTest, ZeroLineIsSubtractedForShowingOnly) {
    r.ZeroLine = 0.01;
    tick();
    EXPECT_DOUBLE_EQ(r.Points.values()[1], 2.5 / 64);
    EXPECT_EQ(sink.signalText, QStringLiteral("29.06 mV"));
    EXPECT_TRUE(rig.log.contains(draw(0.0625, 2.5 / 64 - 0.01)));
}

// Passes that all take longer than the period would store points that fall ever further behind
// their times: the port is too slow for the period, and the run says so at once.
TEST_F(TickTest, APeriodShorterThanEveryPassEndsTheRunByName) {
    r.Period = 0.001;
    tick();
    ASSERT_EQ(sink.aborts.size(), 1);
    EXPECT_EQ(sink.aborts[0].toStdString(),
              "The port is too slow at 0.016 s: every pass of the acquisition (a reading of the timer and one of "
              "the converter) takes 16 ms, longer than the period of 1.00 ms, so the points could not be taken at "
              "their times; the measurement was stopped. Choose a period of at least 32 ms.");
    // The points before the passes fell a period behind, each of its own reading.
    ASSERT_EQ(r.Points.count(), 2);
    EXPECT_EQ(r.Points.times()[1], 0.001);
    EXPECT_EQ(r.Points.values()[1], 1 / 64.0);
}

TEST_F(TickTest, CycleWrapsAtTheFirstDuePointAfterTheCycleTime) {
    r.CycleTime = 0.1;
    quendra::compileValveProgram({"V1=0,0.05"}, r);  // open from 0, closed from 0.05 on
    r.ValveStepIndex = 1;
    options.usingValves = true;
    tick();
    tick();
    // Points at 0 and 1/16; 2/16 = 0.125 is the first due point at or after 0.1, so it wraps, and
    // valve step 0 follows in the same pass. The late 0.025 s is dropped: the next point, due at
    // 3/16, comes 0.0875 s after the wrap.
    EXPECT_EQ(r.CycleCount, 1u);
    const QStringList commands = rig.commands().filter(QRegularExpression(QStringLiteral("^(TimerReset|Draw|Valves)")));
    EXPECT_EQ(commands,
              (QStringList{draw(0, 0), draw(0.0625, 2.5 / 64), "Valves 0", "Valves 0", "TimerReset",
                           draw(0.125, 6.5 / 64), "Valves 1", "Valves 0", draw(0.1875, 3.0 / 64), "Valves 0"}));
}

TEST_F(TickTest, MaxTimeStopEndsTheCallRightAfterThePointAt99s) {
    r.Period = 1;
    options.stopIfMaxTime = true;
    options.usingPump = true;
    options.usingValves = true;
    rig.passLength = 0.25;
    for (int i = 0; i < 1000 && r.RunState == quendra::kRunning; ++i) tick();
    ASSERT_EQ(r.RunState, quendra::kStopped);
    EXPECT_EQ(r.Points.count(), 100);
    EXPECT_EQ(r.Points.times()[99], 99.0);
    EXPECT_EQ(rig.log.last(), QStringLiteral("Stop"));
    EXPECT_TRUE(rig.log[rig.log.size() - 2].startsWith(QStringLiteral("Draw 99 ")));
}

TEST_F(TickTest, TheRunsOwnBoundsEndItAfterTheLastPointTheyAllow) {
    // Period 1 s, cycle 10 s, the time axis maximum at 100 s (not asked for here).
    struct Case {
        double timeLimit;
        std::uint32_t cycleLimit;
        int points;
        std::uint32_t cycles;
    };
    const Case cases[] = {
        {25.0, 0, 25, 2},                                     // the points at 0 to 24 s
        {24.5, 0, 25, 2},                                     // a bound between two points keeps the one before it
        {std::numeric_limits<double>::infinity(), 2, 20, 1},  // two cycles of ten points, no wrap into a third
        {std::numeric_limits<double>::infinity(), 1, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeLimit << " s, " << c.cycleLimit << " cycles");
        r.Period = 1;
        r.CycleTime = 10;
        r.freshStart(QStringLiteral("start"));
        r.RunState = quendra::kRunning;
        rig.clock = 0;
        rig.log.clear();
        options.timeLimit = c.timeLimit;
        options.cycleLimit = c.cycleLimit;
        rig.passLength = 0.25;
        for (int i = 0; i < 1000 && r.RunState == quendra::kRunning; ++i) tick();
        ASSERT_EQ(r.RunState, quendra::kStopped);
        EXPECT_EQ(r.Points.count(), c.points);
        EXPECT_EQ(r.CycleCount, c.cycles);
        EXPECT_EQ(rig.log.last(), QStringLiteral("Stop"));
        EXPECT_EQ(rig.commands().filter(QStringLiteral("TimerReset")).size(), static_cast<qsizetype>(c.cycles));
    }
}

// Point i is due at exactly i × period, however many points came before; a limit keeps the points
// due before it, a point due at the limit itself (as typed) included in none of them.
TEST_F(TickTest, PointTimesAreCountedAndALimitKeepsThePointsBeforeIt) {
    struct Case {
        double period, limit;
        int points;
    } cases[] = {
        {0.1, 10.0, 100},  // 0.1 added up 100 times stays below 10
        {0.1, 0.3, 3},
        {0.3, 0.9, 3},  // 3 × 0.3 is a hair below 0.9
        {0.1, 0.35, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << " s period, limit " << c.limit << " s");
        r.Period = c.period;
        r.CycleTime = 1000;
        r.freshStart(QString());
        r.RunState = quendra::kRunning;
        rig.clock = 0;
        rig.passLength = c.period / 4;
        options.timeLimit = c.limit;
        for (int i = 0; i < 1000 && r.RunState == quendra::kRunning; ++i) tick();
        ASSERT_EQ(r.Points.count(), c.points);
        for (int i = 0; i < c.points; ++i) EXPECT_EQ(r.Points.times()[static_cast<std::size_t>(i)], i * c.period) << i;
    }

    // A changed period spaces the points after the next one due, counted from there.
    r.Period = 0.1;
    r.freshStart(QString());
    r.RunState = quendra::kRunning;
    rig.clock = 0;
    rig.passLength = 0.025;
    options.timeLimit = std::numeric_limits<double>::infinity();
    while (r.Points.count() < 5) tick();
    r.Period = 0.25;
    const std::int32_t changedAt = r.Points.count();
    const double next = r.NextPointTime;
    while (r.Points.count() < changedAt + 20) tick();
    for (std::int32_t i = changedAt; i < r.Points.count(); ++i)
        EXPECT_EQ(r.Points.times()[static_cast<std::size_t>(i)], next + (i - changedAt) * 0.25) << i;
}

TEST_F(TickTest, CurrentStepsAdvanceOncePerPointAndNeverFromAnEndTimeOf0) {
    struct Case {
        const char* program;
        QStringList currents;
    } cases[] = {
        {"100(0.1),200", {"SetCurrent 0.1", "SetCurrent 0.1", "SetCurrent 0.2"}},
        {"100(0),200", {"SetCurrent 0.1", "SetCurrent 0.1", "SetCurrent 0.1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        quendra::compileCurrentProgram(QString::fromLatin1(c.program), r);
        r.freshStart(QString());
        rig.clock = 0;
        rig.log.clear();
        r.Period = 1.0 / 16;
        rig.passLength = 1.0 / 32;  // points at 0, 1/16, 2/16 within one burst
        tick();
        QStringList currents = rig.commands().filter(QStringLiteral("SetCurrent"));
        EXPECT_EQ(currents, c.currents);
    }
}

TEST_F(TickTest, PumpSpeedIsSentEveryPassAndStepsOnce) {
    quendra::compilePumpProgram(QStringLiteral("50(0.05),-20"), r);
    options.usingPump = true;
    tick();
    const QStringList pump = rig.commands().filter(QStringLiteral("PumpRun"));
    ASSERT_EQ(pump.size(), 8);
    // Steps when t reaches 0.05: at the pass at 4/64 = 0.0625.
    EXPECT_EQ(pump[3], QStringLiteral("PumpRun 50"));
    EXPECT_EQ(pump[4], QStringLiteral("PumpRun -20"));
}

TEST_F(TickTest, IndexesBeyondARebuiltTableReadNoElementBeyondIt) {
    quendra::compilePumpProgram(QStringLiteral("10(1),20"), r);
    quendra::compileCurrentProgram(QStringLiteral("7(1),8"), r);
    r.PumpStepIndex = 9;
    r.CurrentStepIndex = 9;
    r.ValveStepIndex = 9;
    options.usingPump = true;
    options.usingValves = true;
    tick();
    const QStringList commands = rig.commands();
    EXPECT_TRUE(commands.filter(QStringLiteral("Valves")).isEmpty());  // none until the wrap
    EXPECT_EQ(distinct(commands.filter(QStringLiteral("PumpRun"))), QSet<QString>{"PumpRun 0"});
    EXPECT_EQ(distinct(commands.filter(QStringLiteral("SetCurrent"))), QSet<QString>{"SetCurrent 0"});
}

TEST_F(TickTest, PauseShowsTheLivePotentialOnly) {
    r.RunState = quendra::kPaused;
    rig.clock = 0.5;
    const MeasurementRecord before = r;
    tick();
    EXPECT_EQ(rig.log, QStringList{"Sample"});
    EXPECT_EQ(sink.live, QStringLiteral("500.00 mV"));
    EXPECT_EQ(sink.numberText, QString());
    EXPECT_EQ(r.Points.count(), before.Points.count());
    EXPECT_EQ(r.SampleCount, before.SampleCount);
    EXPECT_EQ(r.ValveStepIndex, before.ValveStepIndex);
}

// The timer's count is held against the computer's clock at every pass. A count that stops, goes
// back, loses time, jumps ahead, has one bit misread or gives no reading ends the run named, at the
// last pass that read well, and nothing read since is stored; a computer held up moves both
// clocks alike and leaves a gap, no fault.
TEST_F(TickTest, ATimerThatDisagreesWithTheComputersClockEndsTheRunByName) {
    constexpr double kFault = 1.0;  // passes of 1/64 s reach it exactly
    constexpr double kPass = 1.0 / 64;
    const auto from = [](std::function<double(double)> after) {
        return [after](double c) { return c < kFault ? c : after(c); };
    };
    const struct Case {
        const char* name;
        std::function<double(double)> timer;
        const char* says;
        double lastPoint;
        bool heldUp = false;
    } cases[] = {
        {"stops", from([](double) { return kFault; }), "The timer stopped counting at 1.0 s: its count stood still",
         1.0},
        {"is reset", from([](double c) { return c - kFault; }), "The timer's count went back at 1.0 s: by 1.0 s",
         0.9375},
        {"loses 10 ms", from([](double c) { return c - 0.01; }), "The timer lost time at 1.0 s: 10.00 ms against",
         0.9375},
        {"jumps 3 s ahead", from([](double c) { return c + 3.0; }),
         "The timer's count jumped ahead at 1.0 s: 3.0 s more", 0.9375},
        {"has bit 17 misread once",
         from([](double c) { return c < kFault + kPass ? c + quendra::timerSeconds(1u << 17) : c; }),
         "The bus is unreliable at 1.0 s: bit 17 of the timer's count", 0.9375},
        {"gives no reading", from([](double) { return std::numeric_limits<double>::quiet_NaN(); }),
         "The timer gave no reading at 1.0 s", 0.9375},
        {"is read across a hold-up of the computer", [](double c) { return c; }, "", 2.9375, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.freshStart(QStringLiteral("start"));
        rig.clock = 0;
        rig.timerReads = c.timer;
        sink.aborts.clear();
        for (int burst = 0; burst < 30 && r.RunState == quendra::kRunning && rig.clock < 3.0; ++burst) {
            tick();
            if (c.heldUp && burst == 5) rig.clock += 1.0;  // both clocks move on
        }
        if (*c.says) {
            ASSERT_EQ(sink.aborts.size(), 1);
            EXPECT_TRUE(sink.aborts[0].startsWith(QString::fromLatin1(c.says))) << sink.aborts[0].toStdString();
        } else {
            EXPECT_EQ(sink.aborts, QStringList());
        }
        ASSERT_GT(r.Points.count(), 0);
        EXPECT_EQ(r.Points.times().back(), c.lastPoint);
        rig.timerReads = nullptr;
        r.RunState = quendra::kRunning;
    }
}

// The 32-bit count wraps at 42949.67296 s, which a cycle longer than that reaches: the wrap is
// carried, and the points go on at their times without a gap.
TEST_F(TickTest, ALongCycleCarriesTheTimersWrap) {
    const double span = quendra::timerSeconds(0xFFFFFFFFu) + 1e-5;
    r.CycleTime = 1e6;
    rig.clock = 42949.5;
    rig.timerReads = [span](double c) { return std::fmod(c, span); };
    r.NextPointTime = r.SpacingOrigin = 42949.5;
    for (int burst = 0; burst < 10; ++burst) tick();
    EXPECT_EQ(sink.aborts, QStringList());
    ASSERT_EQ(r.Points.count(), 20);
    EXPECT_GT(r.Points.times().back(), span + 0.5);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(r.Points.times()[i], 42949.5 + static_cast<double>(i) / 16) << i;
        EXPECT_FALSE(std::isnan(r.Points.values()[i])) << i;
    }
    EXPECT_EQ(r.CycleCount, 0u);
}

// A step whose time is a sum of typed durations (0.1 + 0.2 is a hair above 0.3) is due in the pass
// whose clock reads 0.3 s, like the point due at 3 × 0.1 s and the wrap at a cycle time of 0.3 s.
namespace {

/// Programs run on a counting clock (period 0.1 s, passes of 10 ms, 35 passes).
struct StepCase {
    const char* what;
    QStringList valves;
    const char* pump;
    const char* current;
    double cycleTime;
    QString match;         // the commands looked at
    QStringList expected;  // each after the pass that sent it (pass k reads k × 10 ms)
};

/// The commands of `c.match` that change what the rig was told, each after the number of its pass.
QStringList stepChanges(const StepCase& c) {
    MeasurementRecord r;
    r.Period = 0.1;
    r.CycleTime = c.cycleTime;
    quendra::compileValveProgram(c.valves, r);
    quendra::compilePumpProgram(QString::fromLatin1(c.pump), r);
    quendra::compileCurrentProgram(QString::fromLatin1(c.current), r);
    r.freshStart(QString());
    r.RunState = quendra::kRunning;
    CountingRig rig;
    rig.passLength = 0.01;
    RecordingSink sink(r, rig);
    quendra::TickOptions options;
    options.usingValves = true;
    options.usingPump = true;
    const quendra::WallClock wall = rig.computerClockFunction();
    while (rig.log.count(QStringLiteral("Sample")) < 35) quendra::runAcquisitionTick(r, rig, options, sink, wall);
    QStringList got = commandsByPass(rig.log);
    // Only the first command of each kind in a row: the pump speed is sent on every pass.
    got = got.filter(QRegularExpression(QStringLiteral(": (%1)").arg(c.match)));
    QStringList changes;
    for (const QString& line : got)
        if (changes.isEmpty() || changes.last().section(u':', 1) != line.section(u':', 1)) changes << line;
    return changes;
}

}  // namespace

TEST(TickSteps, AStepAtASumOfDurationsIsSentInThePassAtItsTime) {
    const StepCase cases[] = {
        {"valves", {"V1=0.1,0.2"}, "", "", 10, "Valves", {"10: Valves 1", "30: Valves 0"}},
        {"pump", {}, "50(0.1),20(0.2),0", "", 10, "PumpRun [^5]", {"10: PumpRun 20", "30: PumpRun 0"}},
        {"current",
         {},
         "",
         "100(0.1),200(0.2),300",
         10,
         "SetCurrent",
         {"0: SetCurrent 0.1", "10: SetCurrent 0.2", "30: SetCurrent 0.3"}},
        {"cycle", {}, "", "", 0.3, "TimerReset|Cycle", {"30: Cycle 0", "30: TimerReset"}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stepChanges(c), c.expected);
    }
}

// A step shorter than a pass (the current program: than a period) still comes into force: in step
// with the clock, the valves and the pump take one step per pass and the current one per point.
TEST(TickSteps, AShortStepIsInForceForAPassOrAPoint) {
    const StepCase cases[] = {
        {"valves", {"V1=0.101,0.002"}, "", "", 10, "Valves", {"11: Valves 1", "12: Valves 0"}},
        {"pump", {}, "50(0.101),20(0.002),0", "", 10, "PumpRun", {"0: PumpRun 50", "11: PumpRun 20", "12: PumpRun 0"}},
        {"current",
         {},
         "",
         "100(0.12),200(0.05),300",
         10,
         "SetCurrent",
         {"0: SetCurrent 0.1", "20: SetCurrent 0.2", "30: SetCurrent 0.3"}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stepChanges(c), c.expected);
    }
}

namespace {

/// A run of one pass per call (period 0.1 s, cycle 2 s, passes of 10 ms) on a counting clock,
/// with three programs whose steps fall at 0.5 and 1.5 s (and V2 at 1.7 s).
class TickGap : public ::testing::Test {
protected:
    TickGap() {
        r.Period = 0.1;
        r.CycleTime = 2;
        quendra::compileValveProgram({"V1=0.5,1", "V2=1.7"}, r);  // masks 0, 1 at 0.5, 0 at 1.5, 2 at 1.7
        quendra::compilePumpProgram(QStringLiteral("10(0.5),20(1),30"), r);
        quendra::compileCurrentProgram(QStringLiteral("1(0.5),2(1),3"), r);
        r.freshStart(QString());
        r.RunState = quendra::kRunning;
        rig.passLength = 0.01;
        options.usingValves = true;
        options.usingPump = true;
        options.burstLength = 0;
    }
    void pass() { quendra::runAcquisitionTick(r, rig, options, sink, wall); }
    /// Passes until the run's own time (the clock of the cycle plus the cycles before) reaches
    /// `seconds`, or the run ends.
    void passUntil(double seconds) {
        while (r.RunState == quendra::kRunning && runTime() < seconds) pass();
    }
    double runTime() const { return rig.clock + r.CycleClockCarry + r.CycleCount * r.CycleTime; }
    /// The worker is held up: the next pass comes at `seconds` of the run.
    void holdUpUntil(double seconds) {
        rig.clock += seconds - runTime();
        rig.log.clear();
    }

    MeasurementRecord r;
    CountingRig rig;
    RecordingSink sink{r, rig};
    quendra::TickOptions options;
    quendra::WallClock wall = rig.computerClockFunction();
};

}  // namespace

// The programs go on at their times through a gap: the first pass after it sends the valve steps
// that fell due meanwhile, in order (a cycle's tail, the cycles completed, the steps of the cycle
// in progress so far), the pump and the current stand as their programs say, and the points and
// the cycles after it come at their times.
TEST_F(TickGap, AStepDueInAGapIsSentInOrderAsTheRunResumes) {
    struct Case {
        const char* what;
        double from, to;
        QStringList firstPass;  // the commands of the first pass after the gap
        std::uint32_t cycles;
    } cases[] = {
        {"within a cycle", 0.25, 1.65, {"SetCurrent 0.003", "Valves 1", "Valves 0", "PumpRun 30"}, 0},
        {"across a wrap",
         1.25,
         2.65,
         {"Valves 0", "Valves 2", "Cycle 0", "TimerReset", "SetCurrent 0.002", "Valves 0", "Valves 1", "PumpRun 20"},
         1},
        {"just after a wrap", 2.005, 3.05, {"SetCurrent 0.002", "Valves 1", "PumpRun 20"}, 1},
        {"across cycles",
         1.25,
         6.65,
         {"Valves 0", "Valves 2", "Cycle 0", "Cycle 1", "Cycle 2", "TimerReset", "SetCurrent 0.002", "Valves 0",
          "Valves 1", "PumpRun 20"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r.freshStart(QString());
        r.RunState = quendra::kRunning;
        rig.clock = 0;
        passUntil(c.from);
        holdUpUntil(c.to);
        pass();
        EXPECT_EQ(rig.commands().filter(QRegularExpression(QStringLiteral("^(?!Draw)"))), c.firstPass);
        EXPECT_EQ(r.CycleCount, c.cycles);

        // On from there, every point at its time and the next wrap at its time.
        const double end = (c.cycles + 1) * r.CycleTime + 0.5;
        passUntil(end);
        ASSERT_EQ(r.RunState, quendra::kRunning);
        EXPECT_EQ(r.CycleCount, c.cycles + 1);
        const auto& times = r.Points.times();
        const auto& values = r.Points.values();
        ASSERT_EQ(r.Points.count(), static_cast<std::int32_t>(std::lround(end / 0.1)));
        for (std::size_t i = 0; i < times.size(); ++i) {
            EXPECT_EQ(times[i], static_cast<double>(i) * 0.1) << i;
            // Missing: the points due in the gap, whose period (the time up to the point's own)
            // ended in it; the reading of the first pass after the gap is the next point's.
            const bool inGap = times[i] > c.from && times[i] <= c.to + 1e-9;
            EXPECT_EQ(std::isnan(values[i]), inGap) << i;
        }
    }
}

// A run that ends in a gap (its last cycle, its time limit) ends at its end, as it would have
// without the gap: the points after it are neither stored nor missing, and no cycle after the
// last one begins.
TEST_F(TickGap, ARunThatEndsInAGapEndsAtItsEnd) {
    struct Case {
        std::uint32_t cycleLimit;
        double timeLimit;
        int points;
        QStringList afterGap;
    } cases[] = {
        {2, std::numeric_limits<double>::infinity(), 40, {"Valves 0", "Valves 2", "Cycle 0", "Cycle 1", "Stop"}},
        {0, 3.0, 30, {"Valves 0", "Valves 2", "Cycle 0", "Stop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cycleLimit << " cycles, " << c.timeLimit << " s");
        options.cycleLimit = c.cycleLimit;
        options.timeLimit = c.timeLimit;
        r.freshStart(QString());
        r.RunState = quendra::kRunning;
        rig.clock = 0;
        passUntil(1.25);
        holdUpUntil(4.65);
        for (int i = 0; i < 1000 && r.RunState == quendra::kRunning; ++i) pass();
        ASSERT_EQ(r.RunState, quendra::kStopped);
        EXPECT_EQ(r.Points.count(), c.points);
        EXPECT_EQ(rig.commands(), c.afterGap);
    }
}
