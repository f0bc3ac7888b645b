// The acquisition burst on the simulated rig: passes per burst, samples per point, and the
// software's share of a pass. With a 1 µs access delay (a real bus) the burst must be bound by
// the bus: our share of a pass under 2 %.
#include "instrument/instrument.h"
#include "instrument/port_io.h"
#include "instrument/simulated_rig.h"
#include "measurement/acquisition_tick.h"
#include "measurement/measurement_record.h"
#include "measurement/step_program.h"
#include "measurement/valve_program.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace quendra;

/// PortIo onto the rig that counts the accesses.
class CountingIo final : public PortIo {
public:
    explicit CountingIo(PortBackend& backend) : backend_(backend) {}
    std::uint8_t read(std::uint16_t port) override {
        ++accesses;
        return backend_.read(port);
    }
    void write(std::uint16_t port, std::uint8_t value) override {
        ++accesses;
        backend_.write(port, value);
    }
    std::uint64_t accesses = 0;

private:
    PortBackend& backend_;
};

/// The instrument with a count of potential readings: one per pass.
class PassCounter final : public DeviceOps {
public:
    explicit PassCounter(DeviceOps& inner) : inner_(inner) {}
    std::uint64_t passes = 0;
    void GalvanostatOn(std::uint8_t e, double i, double u, double c) override { inner_.GalvanostatOn(e, i, u, c); }
    void GalvanostatOff() override { inner_.GalvanostatOff(); }
    void GalvanostatSetCurrent(double c) override { inner_.GalvanostatSetCurrent(c); }
    double GalvanostatGetPotential() override {
        ++passes;
        return inner_.GalvanostatGetPotential();
    }
    bool GalvanostatTest() override { return inner_.GalvanostatTest(); }
    void TimerStart() override { inner_.TimerStart(); }
    void TimerStop() override { inner_.TimerStop(); }
    void TimerReset() override { inner_.TimerReset(); }
    double GetTime() override { return inner_.GetTime(); }
    bool TimerTest() override { return inner_.TimerTest(); }
    void ValvesSet(std::uint16_t mask) override { inner_.ValvesSet(mask); }
    void ValveSet(std::uint8_t v, bool open) override { inner_.ValveSet(v, open); }
    bool ValveTest() override { return inner_.ValveTest(); }
    void PumpRun(double speed) override { inner_.PumpRun(speed); }
    void PumpStop() override { inner_.PumpStop(); }
    bool PumpTest() override { return inner_.PumpTest(); }
    bool DeviceTest() override { return inner_.DeviceTest(); }

private:
    DeviceOps& inner_;
};

class NullSink final : public TickSink {
public:
    void setValves(std::uint16_t) override {}
    void drawPoint(double, double) override {}
    void showPoint(const QString&, const QString&, const QString&) override {}
    void showLivePotential(double, const QString&) override {}
    void showClockNotCounting() override {}
    void stop() override {}
};

enum Bus { kRealBus = 0, kNoDelay = 1, kVirtualBus = 2 };

/// Argument: kRealBus, the simulated rig in real time with 1 µs per access (a real bus: the
/// burst waits on it); kNoDelay, in real time without any delay (only our own cost and the
/// simulator's); kVirtualBus, with 1 µs per access in virtual time, so the real time a burst
/// takes is the software's cost alone and "our share %" is that cost against the bus time.
/// Each iteration is one timer event followed by the 5 ms the window has for itself.
void BM_AcquisitionBurst(benchmark::State& state) {
    const auto bus = static_cast<Bus>(state.range(0));
    SimulatorSettings settings;
    settings.accessDelay = bus == kNoDelay ? 0.0 : 1e-6;
    if (bus == kNoDelay) settings.conversionTime = 0.0;
    std::shared_ptr<RigClock> clock;
    if (bus == kVirtualBus) {
        clock = std::make_shared<ManualClock>();
    } else {
        clock = std::make_shared<SteadyClock>();
    }
    SimulatedRig rig(settings, clock);
    CountingIo io(rig);
    FixedModuleSelection selection;
    Instrument device(io, selection);

    MeasurementRecord record;
    record.CycleTime = 30;
    record.XMax = 1e9;
    record.Period = 0.1;
    compilePumpProgram(QStringLiteral("50"), record);
    compileCurrentProgram(QString(), record);
    compileValveProgram({QStringLiteral("V1=2,3")}, record);
    record.freshStart(QString());
    record.RunState = kRunning;
    TickOptions options;
    options.usingPump = true;
    options.usingValves = true;
    NullSink sink;
    device.TimerStart();
    device.TimerReset();
    device.GalvanostatOn(2, 0.0, 0.1, 0.0);

    PassCounter counted(device);
    std::uint64_t accesses = 0;
    double burstSeconds = 0;
    double rigSeconds = 0;
    const WallClock wall = bus == kVirtualBus ? WallClock([&clock] { return clock->now(); }) : steadyClockSeconds;
    for (auto _ : state) {
        const std::uint64_t before = io.accesses;
        const double start = steadyClockSeconds();
        const double rigStart = clock->now();
        runAcquisitionTick(record, counted, options, sink, wall);
        burstSeconds += steadyClockSeconds() - start;
        rigSeconds += clock->now() - rigStart;
        accesses += io.accesses - before;
        state.PauseTiming();
        clock->spend(0.005);
        state.ResumeTiming();
    }
    const double passes = static_cast<double>(counted.passes);
    state.counters["passes/burst"] = passes / static_cast<double>(state.iterations());
    state.counters["samples/point"] = record.Points.count() > 0 ? passes / record.Points.count() : 0.0;
    state.counters["accesses/pass"] = static_cast<double>(accesses) / passes;
    state.counters["us/pass"] = 1e6 * burstSeconds / passes;
    if (bus == kVirtualBus) state.counters["our share %"] = 100.0 * burstSeconds / rigSeconds;
}

}  // namespace

BENCHMARK(BM_AcquisitionBurst)
    ->Arg(kRealBus)
    ->Arg(kNoDelay)
    ->Arg(kVirtualBus)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

BENCHMARK_MAIN();
