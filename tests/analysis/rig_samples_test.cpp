// Standards and unknowns run on the simulated rig in virtual time, evaluated as the program
// does: heights against the flow cell's own, the Nernstian slope, the unknowns read off.
#include "analysis/peak_evaluation.h"
#include "analysis/peak_summary.h"
#include "base/ini_file.h"
#include "instrument/instrument.h"
#include "instrument/port_io.h"
#include "instrument/simulated_rig.h"
#include "measurement/acquisition_tick.h"
#include "measurement/measurement_record.h"
#include "measurement/run_control.h"
#include "measurement/step_program.h"
#include "measurement/valve_program.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace quendra;

namespace {

// Hands the valve masks of the acquisition tick on to the device and ignores everything meant for
// a screen. Without that forwarding the rig would keep the first mask and no sample would be
// injected on schedule. The device is held by reference and must outlive the sink.
class ValveSink final : public TickSink {
public:
    explicit ValveSink(Instrument& device) : device_(device) {}
    void setValves(std::uint16_t mask) override { device_.ValvesSet(mask); }
    void drawPoint(double, double) override {}
    void showPoint(const QString&, const QString&, const QString&) override {}
    void showLivePotential(double, const QString&) override {}
    void showClockNotCounting() override {}
    void stop() override {}

private:
    Instrument& device_;
};

// What one simulated run leaves behind: the measured series, and for each cycle the height the
// flow cell model itself predicts, to compare the evaluation with.
struct RigRun {
    std::vector<double> values;
    std::vector<double> trueHeights;  ///< of the flow cell, per cycle
    double period = 0.1;
    double cycleTime = 30.0;
};

/// Runs `cycles` cycles with the sample valve open from 2 to 5 s of each and the pump at 50 %.
RigRun runOnRig(const SimulatorSettings& settings, int cycles, double maxPotential) {
    // The rig, the tick's wall clock and this function share one virtual clock. The acquisition
    // loop never advances it itself; time passes through the rig's port accesses.
    auto clock = std::make_shared<ManualClock>();
    SimulatedRig rig(settings, clock);
    BackendPortIo io(rig);
    FixedModuleSelection selection;
    Instrument device(io, selection);
    ValveSink sink(device);

    RigRun run;
    MeasurementRecord r;
    r.Period = run.period;
    r.CycleTime = run.cycleTime;
    r.XMax = 1e6;
    // The valve opens at 2 s for 3 s. The 3.0 in the sample volume below is the same duration, so
    // the two have to be changed together.
    compileValveProgram({QStringLiteral("V1=2,3")}, r);
    compilePumpProgram(QStringLiteral("50"), r);
    compileCurrentProgram(QString(), r);
    r.freshStart(QStringLiteral("start"));
    r.RunState = kRunning;
    // The first valve mask and pump speed come from the compiled programs, so the compile calls
    // have to come before this.
    device.ValvesSet(firstValveMask(r));
    device.PumpRun(r.PumpStepSpeeds[0]);
    // Start followed directly by reset is what begins a new run on the rig and takes the sample
    // list from its first entry.
    device.TimerStart();
    device.TimerReset();
    device.GalvanostatOn(2, 1e-6, maxPotential, 0.0);

    TickOptions options;
    options.usingValves = true;
    options.usingPump = true;
    const WallClock wall = [&clock] { return clock->now(); };
    const std::int64_t points = cycleFirstPoint(cycles, run.period, run.cycleTime);
    while (r.Points.count() < points) runAcquisitionTick(r, device, options, sink, wall);
    // The last tick may leave more points than asked for; the cut makes the series end with the
    // last whole cycle.
    run.values.assign(r.Points.values().begin(), r.Points.values().begin() + points);

    // At 50 % the speed byte is 128, so the volume is 3 × 128 / 255, about 1.506.
    const double volume = 3.0 * rig.pumpSpeedByte() / 255.0;  // full-speed seconds of sample
    for (int k = 0; k < cycles; ++k)
        run.trueHeights.push_back(rig.flowCell().peakHeightOf(rig.flowCell().sampleConcentration(k), volume));
    return run;
}

SimulatorSettings withSamples(std::vector<double> samples) {
    SimulatorSettings s;
    s.samples = std::move(samples);
    // Slower port accesses keep the virtual run short; they change nothing the evaluation sees.
    s.accessDelay = 1e-5;
    return s;
}

/// Rows for the run: two standards each of `standards`, then two of each unknown.
SampleTable samplesFor(const std::vector<double>& standards, const std::vector<double>& unknowns) {
    // A row with a concentration is a standard, one without is an unknown. Each row covers two
    // consecutive cycles, so the rig's list must hold every concentration twice, in this same
    // order.
    SampleTable t;
    for (double c : standards) t.sequence.push_back({QStringLiteral("S %1").arg(c), c, 2});
    for (double c : unknowns) t.sequence.push_back({QStringLiteral("U %1").arg(c), std::nullopt, 2});
    return t;
}

void expectTrueHeights(const RigRun& run, const std::vector<PeakResult>& peaks, double noise) {
    ASSERT_EQ(peaks.size(), run.trueHeights.size());
    for (std::size_t k = 0; k < peaks.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(peaks[k].flags, 0u) << peakFlagText(peaks[k].flags);
        // The tolerance is 1 % of the true height but never below three times the noise, since for
        // a small peak 1 % could be less than the noise itself.
        EXPECT_NEAR(peaks[k].height, run.trueHeights[k], std::max(0.01 * std::fabs(run.trueHeights[k]), 3 * noise));
    }
}

// The unknown groups must come in the order of the given concentrations, because found counts only
// the groups that are not standards and picks the value to compare with.
void expectUnknowns(const PeakSummary& s, const std::vector<double>& unknowns) {
    std::size_t found = 0;
    for (const SampleGroup& g : s.groups) {
        if (g.standard) continue;
        ASSERT_LT(found, unknowns.size());
        SCOPED_TRACE(g.name.toStdString());
        ASSERT_TRUE(g.unknown.valid);
        // Comparing the ratio allows the same 2 % for 3e-4 as for 3.0.
        EXPECT_NEAR(g.unknown.concentration / unknowns[found], 1.0, 0.02);
        EXPECT_LE(g.unknown.low, g.unknown.concentration);
        EXPECT_GE(g.unknown.high, g.unknown.concentration);
        EXPECT_FALSE(g.unknown.extrapolated);
        ++found;
    }
    // Without this count a summary with no unknown groups would pass, as the loop would check
    // nothing.
    EXPECT_EQ(found, unknowns.size());
}

}  // namespace

// Six concentrations, each injected twice, make 12 cycles. The unknowns 1.5 and 3.0 lie between
// the standards 0.5 and 4, which the check against extrapolation needs.
TEST(RigSamples, LinearStandardsAndUnknowns) {
    const std::vector<double> standards = {0.5, 1.0, 2.0, 4.0}, unknowns = {1.5, 3.0};
    std::vector<double> list;
    for (double c : standards) list.insert(list.end(), {c, c});
    for (double c : unknowns) list.insert(list.end(), {c, c});
    const SimulatorSettings settings = withSamples(list);
    const RigRun run = runOnRig(settings, static_cast<int>(list.size()), 0.4);
    const std::vector<PeakResult> peaks = evaluateMeasurement(run.values, run.period, run.cycleTime, {});
    expectTrueHeights(run, peaks, settings.noise);
    const PeakSummary s = summarizePeaks(peaks, samplesFor(standards, unknowns), {});
    ASSERT_TRUE(s.fit.valid);
    EXPECT_GT(s.fit.rSquared, 0.999);
    expectUnknowns(s, unknowns);
}

TEST(RigSamples, NernstianSlopeAndUnknowns) {
    const std::vector<double> standards = {1e-4, 1e-3, 1e-2}, unknowns = {3e-4, 3e-3};
    std::vector<double> list;
    for (double c : standards) list.insert(list.end(), {c, c});
    for (double c : unknowns) list.insert(list.end(), {c, c});
    SimulatorSettings settings = withSamples(list);
    settings.nernstian = true;
    settings.nernstSlope = 0.05916;
    const RigRun run = runOnRig(settings, static_cast<int>(list.size()), 0.5);
    const std::vector<PeakResult> peaks = evaluateMeasurement(run.values, run.period, run.cycleTime, {});
    expectTrueHeights(run, peaks, settings.noise);
    CalibrationSettings calibration;
    calibration.model = CalibrationModel::Nernstian;
    const PeakSummary s = summarizePeaks(peaks, samplesFor(standards, unknowns), calibration);
    ASSERT_TRUE(s.fit.valid);
    // The fitted slope must return the value given to the rig within 1 %; the standards are a
    // decade apart, so each step is one slope, 59.16 mV.
    EXPECT_NEAR(s.fit.slope / settings.nernstSlope, 1.0, 0.01);
    expectUnknowns(s, unknowns);
}

TEST(RigSamples, WithoutASampleListEveryPeakIsTheStandardOne) {
    SimulatorSettings settings;
    settings.accessDelay = 1e-5;
    const RigRun run = runOnRig(settings, 2, 0.1);
    const std::vector<PeakResult> peaks = evaluateMeasurement(run.values, run.period, run.cycleTime, {});
    expectTrueHeights(run, peaks, settings.noise);
    // The second peak must match a default flow cell at concentration 1.0, which is what the rig
    // injects when no list is set.
    EXPECT_NEAR(peaks[1].height, FlowCell{}.peakHeightOf(1.0, 3.0 * 128 / 255), 0.001);
}

TEST(RigSamples, SimulatorKeys) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("quendra.ini")));
    const SimulatorSettings plain = readSimulatorSettings(ini);
    EXPECT_TRUE(plain.samples.empty());
    EXPECT_FALSE(plain.nernstian);

    // Commas, semicolons and blanks all separate entries, and 0 is accepted as a concentration.
    ini.writeString("Simulator", "Samples", "1e-4, 1e-3;0.01  0");
    ini.writeString("Simulator", "Response", "nernstian");
    // The key is in millivolts and the setting in volts, so -29.6 becomes -0.0296 with its sign
    // kept.
    ini.writeString("Simulator", "Slope", "-29.6");
    ini.writeString("Simulator", "Background", "1e-7");
    const SimulatorSettings s = readSimulatorSettings(ini);
    EXPECT_EQ(s.samples, (std::vector<double>{1e-4, 1e-3, 0.01, 0.0}));
    EXPECT_TRUE(s.nernstian);
    EXPECT_DOUBLE_EQ(s.nernstSlope, -0.0296);
    EXPECT_DOUBLE_EQ(s.background, 1e-7);

    // A list with anything but concentrations is not half taken.
    ini.writeString("Simulator", "Samples", "1, two, 3");
    // A slope of 0 is not taken over; reading falls back to 0.05916.
    ini.writeString("Simulator", "Slope", "0");
    EXPECT_TRUE(readSimulatorSettings(ini).samples.empty());
    EXPECT_DOUBLE_EQ(readSimulatorSettings(ini).nernstSlope, 0.05916);

    // The list repeats its last concentration.
    FlowCell::Parameters p;
    p.samples = {2.0, 5.0};
    const FlowCell cell(p);
    EXPECT_EQ(cell.sampleConcentration(0), 2.0);
    EXPECT_EQ(cell.sampleConcentration(7), 5.0);
}

TEST(RigSamples, EachRunStartsTheListFromItsFirstSample) {
    auto clock = std::make_shared<ManualClock>();
    SimulatedRig rig(withSamples({1e-4, 1e-3, 1e-2}), clock);
    BackendPortIo io(rig);
    FixedModuleSelection selection;
    Instrument device(io, selection);
    // One injection: valve bit 0 open for 3 s, then closed for 1 s, with the virtual clock moved
    // by hand.
    const auto inject = [&] {
        device.ValvesSet(1);
        clock->advance(3.0);
        device.ValvesSet(0);
        clock->advance(1.0);
    };
    // As Run starts, a cycle begins, a pause resumes, and a second Run starts (the program stayed open).
    device.PumpRun(128);
    device.TimerStart();
    device.TimerReset();
    inject();
    // A reset without a start before it only begins the next cycle, so the injection count runs on
    // to 2.
    device.TimerReset();  // the next cycle
    inject();
    EXPECT_EQ(rig.flowCell().injections(), 2u);
    device.TimerStop();   // paused
    device.TimerStart();  // resumed
    // A start alone could be a resumed pause or a new run. This valve write comes after it without
    // a reset, and the count must still be 2.
    device.ValvesSet(0);
    EXPECT_EQ(rig.flowCell().injections(), 2u);
    device.TimerStart();  // Run again after Stop
    device.TimerReset();
    // The count is checked before the next injection, so it is the start and reset together that
    // must have cleared it.
    EXPECT_EQ(rig.flowCell().injections(), 0u);
    inject();
    EXPECT_EQ(rig.flowCell().injections(), 1u);
}
