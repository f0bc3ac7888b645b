// The run without a window: its sequences, and the acquisition taken by the caller (virtual
// time) or by its worker thread while the owning thread does nothing at all.
#include "measurement/measurement_run.h"
#include "base/numbers.h"
#include "measurement/acquisition_tick.h"
#include "measurement/point_gaps.h"
#include "measurement/step_program.h"
#include "measurement/stop_messages.h"
#include "measurement/valve_program.h"
#include "tests/measurement/fake_rig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using quendra::MeasurementRun;
using quendra::RunDrive;

namespace {

/// A scripted instrument whose converter times out (gives NaN) on the samples `timesOut` picks,
/// counted from 0.
class TimeoutRig : public FakeRig {
public:
    std::function<bool(int)> timesOut = [](int) { return false; };
    int samples = 0;
    double GalvanostatGetPotential() override {
        const double v = FakeRig::GalvanostatGetPotential();
        return timesOut(samples++) ? std::numeric_limits<double>::quiet_NaN() : v;
    }
};

/// What a run emitted, in order.
struct Received {
    std::vector<quendra::StoredPoint> points;
    QStringList stops;
    std::vector<int> timeouts;
    std::vector<quint32> cycles;
    std::vector<double> live;
    std::vector<std::pair<double, qint64>> gaps;

    explicit Received(MeasurementRun& run) {
        QObject::connect(&run, &MeasurementRun::gapStored,
                         [this](double first, qint64 count) { gaps.emplace_back(first, count); });
        QObject::connect(&run, &MeasurementRun::pointStored, [this](qint32 i, double t, double v) {
            points.push_back({i, t, v});
        });
        QObject::connect(&run, &MeasurementRun::stopped, [this](const QString& m) { stops << m; });
        QObject::connect(&run, &MeasurementRun::converterTimeouts, [this](int n) { timeouts.push_back(n); });
        QObject::connect(&run, &MeasurementRun::cycleCompleted, [this](quint32 c) { cycles.push_back(c); });
        QObject::connect(&run, &MeasurementRun::livePotential, [this](double v, const QString&) { live.push_back(v); });
    }
};

/// Period 0.1 s; every pass of the rig takes 0.01 s and reads its own start time as potential.
/// The computer's clock is the rig's virtual time, so a busy machine cannot cut bursts short and
/// change what a run does.
class RunTest : public ::testing::Test {
protected:
    RunTest() {
        r.Period = 0.1;
        r.XMax = 1000;
        r.TimeDecimals = 1;
        r.SignalDecimals = 2;
        r.YUnitFactor = 0.001;
        r.CycleTime = 60;
        quendra::compilePumpProgram(QStringLiteral("50"), r);
        quendra::compileCurrentProgram(QString(), r);
        quendra::compileValveProgram({"V1=0,SA"}, r);  // V1 open from the start and when stopped
        switches.usingValves = true;
        switches.usingPump = true;
        rig.passLength = 0.01;
    }

    void start(RunDrive drive = RunDrive::Caller) {
        ASSERT_TRUE(run.start(rig, r, switches, drive));
        rig.log.clear();
    }
    /// Bursts until the clock has reached `seconds` or the run has ended.
    void tickUntil(double seconds) {
        for (int i = 0; i < 100000 && run.state() != quendra::kStopped && rig.clock < seconds; ++i) run.tick();
    }
    QStringList stopSequence() const { return {"GalvanostatOff", "ValvesSet 1", "PumpStop"}; }
    /// The points are at exactly i × period and numbered in order.
    void expectEvenlySpaced(double period) {
        for (std::size_t i = 0; i < got.points.size(); ++i) {
            ASSERT_EQ(got.points[i].index, static_cast<qint32>(i));
            ASSERT_EQ(got.points[i].time, static_cast<double>(i) * period) << i;
        }
    }

    quendra::MeasurementRecord r;
    TimeoutRig rig;
    quendra::RunSwitches switches;
    MeasurementRun run{nullptr, rig.computerClockFunction()};
    Received got{run};
};

}  // namespace

// A worker held up for whole periods leaves the points of that time missing and goes on at the
// times it keeps (or, when asked, stops there); a delay shorter than a period costs nothing.
TEST_F(RunTest, AWorkerHeldUpPastAPeriodLeavesAGapOrStops) {
    struct Case {
        double period, delay;
        bool stopOnGap;
        qint64 missing;  // -1: the run stops at the last good point
    } cases[] = {
        {0.1, 5.2, false, 51},  // held up from 10.4 to about 15.6 s: the points at 10.5 .. 15.5 s
        {0.1, 5.2, true, -1},
        {0.1, 0.085, false, 0},  // shorter than a period
        {0.1, 0.085, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << " s period, held up " << c.delay << " s, stop on gap "
                                        << c.stopOnGap);
        r.Period = c.period;
        switches.stopOnGap = c.stopOnGap;
        rig.clock = 0;
        got.points.clear();
        got.stops.clear();
        got.gaps.clear();
        start();
        tickUntil(10.4);
        ASSERT_EQ(run.state(), quendra::kRunning);
        const std::size_t before = got.points.size();
        const double last = got.points.back().time;
        rig.log.clear();
        rig.clock += c.delay;  // the process was stopped, or the machine suspended
        tickUntil(rig.clock + 1.0);
        if (c.missing < 0) {
            EXPECT_EQ(run.state(), quendra::kStopped);
            EXPECT_EQ(got.points.size(), before);  // nothing made up for the time held up
            // The pass after the delay came one pass (0.01 s) plus the delay after the one before.
            EXPECT_EQ(got.stops,
                      QStringList{QStringLiteral("The measurement was interrupted for %1 s and stopped at %2 s: "
                                                 "the points of that time could not be taken.")
                                      .arg(quendra::formatFixedQ(c.delay + 0.01, 1), quendra::formatFixedQ(last, 1))});
            EXPECT_EQ(rig.commands(), stopSequence());
        } else {
            EXPECT_EQ(run.state(), quendra::kRunning);
            EXPECT_TRUE(got.stops.isEmpty());
            qint64 missing = 0;
            for (const quendra::StoredPoint& p : got.points) missing += std::isnan(p.value) ? 1 : 0;
            // Where the pass after the delay falls depends on the last bits of the rig's clock.
            EXPECT_NEAR(static_cast<double>(missing), static_cast<double>(c.missing), 1.0);
            if (c.missing > 0) {
                ASSERT_EQ(got.gaps.size(), 1u);
                EXPECT_EQ(got.gaps[0].first, got.points[before].time);
                EXPECT_EQ(got.gaps[0].second, missing);
                for (std::size_t i = before; i < before + static_cast<std::size_t>(missing); ++i)
                    EXPECT_TRUE(std::isnan(got.points[i].value)) << i;
                // The points after the gap are measured again, each from its own readings.
                EXPECT_FALSE(std::isnan(got.points[before + static_cast<std::size_t>(missing)].value));
                EXPECT_GT(got.points.size(), before + static_cast<std::size_t>(missing) + 5);
            }
            run.stop();
        }
        expectEvenlySpaced(c.period);
    }
}

namespace {
std::vector<std::pair<QString, QString>>* g_logged = nullptr;  // category, text
void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg) g_logged->emplace_back(QString::fromLatin1(context.category), text);
}
}  // namespace

// Every gap is logged as it happens, with its time and length, and the run's end counts them;
// a run without gaps warns of nothing.
TEST_F(RunTest, GapsAreLoggedAndCountedAtTheEnd) {
    std::vector<std::pair<QString, QString>> logged;
    g_logged = &logged;
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    switches.timeLimit = 20;
    start();
    tickUntil(5);
    EXPECT_TRUE(logged.empty());
    rig.clock += 0.35;
    tickUntil(10);
    rig.clock += 1.0;
    tickUntil(30);
    qInstallMessageHandler(previous);
    g_logged = nullptr;

    ASSERT_EQ(run.state(), quendra::kStopped);
    ASSERT_EQ(got.gaps.size(), 2u);
    std::vector<std::pair<QString, QString>> expected;
    qint64 missing = 0;
    for (const auto& [first, count] : got.gaps) {
        missing += count;
        expected.emplace_back(QStringLiteral("quendra.measurement"),
                              quendra::gapStatusText(static_cast<double>(count) * 0.1, first) +
                                  QStringLiteral(" of the run: %1 points missing").arg(count));
    }
    expected.emplace_back(QStringLiteral("quendra.measurement"),
                          QStringLiteral("run ended with 2 gaps, %1 points missing").arg(missing));
    EXPECT_EQ(logged, expected);
}

// Whatever follows the run's state (the commands, the status field, the journal) learns each
// change exactly once and in order with the news: a run that ends by itself announces its stop
// after its last point and before the reason, and a refused command announces nothing.
TEST_F(RunTest, EachStateChangeIsAnnouncedOnceInOrderWithThePoints) {
    struct Announced {
        quendra::RunStates state;
        std::size_t points;  // points received before it
        qsizetype stops;     // stopped() received before it
        bool operator==(const Announced&) const = default;
    };
    std::vector<Announced> states;
    QObject::connect(&run, &MeasurementRun::stateChanged, [&](quendra::RunStates s) {
        states.push_back({s, got.points.size(), got.stops.size()});
    });
    using quendra::kPaused, quendra::kRunning, quendra::kStopped;

    start();
    tickUntil(1.0);
    const std::size_t atPause = got.points.size();
    ASSERT_TRUE(run.pause());
    EXPECT_FALSE(run.pause());
    EXPECT_FALSE(run.start(rig, r, switches, RunDrive::Caller));
    ASSERT_TRUE(run.resume(r, switches));
    ASSERT_TRUE(run.stop());
    EXPECT_FALSE(run.stop());
    EXPECT_EQ(states, (std::vector<Announced>{
                          {kRunning, 0, 0}, {kPaused, atPause, 0}, {kRunning, atPause, 0}, {kStopped, atPause, 0}}));

    states.clear();
    got.stops.clear();
    run.setPointLimit(5);
    start();
    tickUntil(100);
    ASSERT_EQ(got.stops.size(), 1);
    EXPECT_EQ(states, (std::vector<Announced>{{kRunning, atPause, 0}, {kStopped, atPause + 5, 0}}));

    // Halted at the program's end: the stop is told at once, with no event loop to run.
    states.clear();
    start();
    run.halt();
    EXPECT_EQ(states, (std::vector<Announced>{{kRunning, atPause + 5, 1}, {kStopped, atPause + 5, 1}}));
}

TEST_F(RunTest, TimedOutReadingsAreLeftOutOfTheirPoint) {
    r.Period = 1.0 / 16;
    rig.passLength = 1.0 / 64;
    rig.timesOut = [](int sample) { return sample == 2; };
    start();
    tickUntil(0.5);
    ASSERT_GE(got.points.size(), 2u);
    // Point 1 (due at 4/64 s) averages the samples at 1/64 .. 4/64 s but the one at 2/64.
    EXPECT_DOUBLE_EQ(got.points[1].value, (1 + 3 + 4) / 64.0 / 3);
    EXPECT_EQ(got.timeouts, (std::vector<int>{1, 0}));  // shown while they occur
    EXPECT_EQ(run.state(), quendra::kRunning);
    run.stop();
}

TEST_F(RunTest, AConverterThatStopsAnsweringStopsTheRunAtTheLastGoodPoint) {
    rig.timesOut = [](int sample) { return sample >= 200; };  // from 2.0 s on
    start();
    tickUntil(10);
    ASSERT_EQ(run.state(), quendra::kStopped);
    EXPECT_EQ(got.stops, QStringList{"The converter stopped answering at 2.0 s; the measurement was stopped."});
    ASSERT_EQ(got.points.size(), 21u);  // 0 .. 2.0 s; the one due at 2.0 s has its good readings
    for (const quendra::StoredPoint& p : got.points) EXPECT_TRUE(std::isfinite(p.value));
    EXPECT_NEAR(got.points.back().value, 1.95, 1e-9);  // 1.91 .. 1.99 s
    expectEvenlySpaced(0.1);
    EXPECT_EQ(rig.commands().mid(rig.commands().size() - 3), stopSequence());
}

TEST_F(RunTest, PausedWithoutAReadingShowsNoValue) {
    start();
    run.pause();
    rig.timesOut = [](int) { return true; };
    run.tick();
    ASSERT_EQ(got.live.size(), 1u);
    EXPECT_TRUE(std::isnan(got.live[0]));
    EXPECT_EQ(got.timeouts.back(), 1);
}

TEST_F(RunTest, TheRunStopsBeforeItHoldsMorePointsThanAllowed) {
    run.setPointLimit(5);
    start();
    tickUntil(10);
    ASSERT_EQ(run.state(), quendra::kStopped);
    EXPECT_EQ(got.points.size(), 5u);
    EXPECT_EQ(got.stops, QStringList{"The measurement holds 5 points, the most one measurement can hold, and was "
                                     "stopped at 0.4 s."});
    EXPECT_EQ(rig.commands().mid(rig.commands().size() - 3), stopSequence());
}

// The worker gives exactly what bursts taken one after the other by the caller give: the same
// instrument commands, samples, points and cycles, although the owning thread does nothing at
// all (no event loop) until the run has ended by itself at the maximum time.
TEST_F(RunTest, TheWorkerGivesWhatTheCallerGivesWhileItsOwnerIsBlocked) {
    r.CycleTime = 4;
    r.XMax = 20;
    quendra::compilePumpProgram(QStringLiteral("50(1),20"), r);
    quendra::compileValveProgram({"V1=2,1,SA", "V2=0,PA"}, r);
    switches.stopIfMaxTime = true;

    start(RunDrive::Caller);
    tickUntil(1000);
    ASSERT_EQ(run.state(), quendra::kStopped);
    const QStringList callerLog = rig.log;
    const std::vector<quendra::StoredPoint> callerPoints = got.points;
    const std::vector<quint32> callerCycles = got.cycles;
    EXPECT_EQ(callerPoints.size(), 200u);
    EXPECT_EQ(callerCycles, (std::vector<quint32>{0, 1, 2, 3}));

    TimeoutRig rig2;
    rig2.passLength = rig.passLength;
    MeasurementRun worker(nullptr, rig2.computerClockFunction());
    Received got2(worker);
    std::vector<quendra::StoredPoint> observed;
    std::thread::id observerThread;
    worker.setPointObserver([&](const quendra::StoredPoint& p) {
        observed.push_back(p);
        observerThread = std::this_thread::get_id();
    });
    ASSERT_TRUE(worker.start(rig2, r, switches, RunDrive::Worker));
    // start() hands over what is ready when it returns: on a busy machine the worker may have
    // stored a point by then.
    const std::size_t handedOverAtStart = got2.points.size();
    for (int i = 0; i < 6000 && worker.state() != quendra::kStopped; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(worker.state(), quendra::kStopped);
    EXPECT_EQ(got2.points.size(), handedOverAtStart);  // nothing more reaches the owner before it looks
    worker.stop();                                     // already stopped: only waits for the worker and delivers
    EXPECT_EQ(got2.points.size(), callerPoints.size());
    for (std::size_t i = 0; i < std::min(callerPoints.size(), got2.points.size()); ++i) {
        EXPECT_EQ(got2.points[i].time, callerPoints[i].time) << i;
        EXPECT_EQ(got2.points[i].value, callerPoints[i].value) << i;
    }
    EXPECT_EQ(got2.cycles, callerCycles);
    EXPECT_EQ(got2.stops, QStringList{QString()});
    EXPECT_EQ(observed.size(), callerPoints.size());
    EXPECT_NE(observerThread, std::this_thread::get_id());
    QStringList workerLog = rig2.log;
    // The caller's log was cleared after its start sequence; the worker's start sequence is 5 lines.
    EXPECT_EQ(workerLog.mid(workerLog.size() - callerLog.size()), callerLog);
}

TEST(StopMessages, ShortTimesKeepTheirDigits) {
    EXPECT_EQ(quendra::interruptedMessage(0.0153, 0.02),
              QStringLiteral("The measurement was interrupted for 0.015 s and stopped at 0.020 s: the points of that "
                             "time could not be taken."));
    EXPECT_EQ(quendra::converterStoppedMessage(12.34),
              QStringLiteral("The converter stopped answering at 12.3 s; the measurement was stopped."));
}

TEST(PointGaps, RunsOfMissingPointsAndSpansAtThePeriodsResolution) {
    const double nan = quendra::kMissingValue;
    const std::vector<double> values = {1.0, nan, nan, 2.0, 3.0, nan};
    std::vector<double> times;
    for (std::size_t i = 0; i < values.size(); ++i) times.push_back(static_cast<double>(i) * 0.1);
    const std::vector<quendra::PointGap> gaps = quendra::pointGaps(times, values, 0.1);
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_EQ(gaps[0].firstIndex, 1);
    EXPECT_EQ(gaps[0].points, 2);
    EXPECT_DOUBLE_EQ(gaps[0].length, 0.2);
    EXPECT_EQ(gaps[1].firstIndex, 5);
    EXPECT_DOUBLE_EQ(gaps[1].length, 0.1);  // to the end: one period a point
    EXPECT_EQ(quendra::missingPointCount(values), 3);

    struct Case {
        double seconds, period;
        const char* text;
    } cases[] = {
        {100 * 0.1, 0.1, "10"}, {3 * 0.1, 0.1, "0.3"},    {50 * 0.025, 0.025, "1.25"},
        {7.0, 1.0, "7"},        {101 * 0.1, 0.1, "10.1"}, {3 * 0.001, 0.001, "0.003"},
    };
    for (const Case& c : cases) EXPECT_EQ(quendra::secondsAtPeriod(c.seconds, c.period), QString::fromLatin1(c.text));
    EXPECT_EQ(quendra::gapStatusText(0.3, 53.0), QStringLiteral("Gap of 0.3 s at 53.0 s"));
}
