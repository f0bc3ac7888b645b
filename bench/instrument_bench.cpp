// The software's own cost of bus cycles and of one acquisition pass (GetTime, then
// GalvanostatGetPotential), through the simulated rig without access delay, through the port
// driver functions (with and without a bus trace), and through a fake port that only answers. A pass on a real bus is
// about 70 port accesses of about 1 µs each; the target is under 1 µs of our own cost per pass.
#include "instrument/bus.h"
#include "instrument/instrument.h"
#include "instrument/port_backend.h"
#include "instrument/port_io.h"
#include "instrument/simulated_rig.h"
#include "instrument/vicport.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "base/settings_location.h"

namespace {

using namespace quendra;

/// A port that answers like a ready rig and keeps only a count of accesses.
class FakePort final : public PortIo {
public:
    std::uint8_t read(std::uint16_t) override {
        ++accesses;
        return 0x07;  // converter ready, any timer byte
    }
    void write(std::uint16_t, std::uint8_t value) override {
        ++accesses;
        last = value;
    }
    std::uint64_t accesses = 0;
    std::uint8_t last = 0;
};

SimulatorSettings undelayed() {
    SimulatorSettings s;
    s.accessDelay = 0.0;
    s.conversionTime = 0.0;
    return s;
}

template <class Io>
void runWrite(benchmark::State& state, Io& io) {
    for (auto _ : state) busWrite(io, bus::kPumpSpeed, 128);
    state.counters["accesses/s"] = benchmark::Counter(6.0 * state.iterations(), benchmark::Counter::kIsRate);
}

template <class Io>
void runRead(benchmark::State& state, Io& io) {
    for (auto _ : state) benchmark::DoNotOptimize(busRead(io, bus::kPumpSpeed));
}

void runPass(benchmark::State& state, PortIo& io) {
    FixedModuleSelection selection;
    Instrument device(io, selection);
    device.TimerStart();
    device.GalvanostatOn(2, 0.0, 0.1, 0.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(device.GetTime());
        benchmark::DoNotOptimize(device.GalvanostatGetPotential());
    }
}

void BM_BusWrite_Fake(benchmark::State& state) {
    FakePort io;
    runWrite(state, io);
}
void BM_BusRead_Fake(benchmark::State& state) {
    FakePort io;
    runRead(state, io);
}
void BM_AcquisitionPass_Fake(benchmark::State& state) {
    FakePort io;
    runPass(state, io);
}

void BM_BusWrite_Simulator(benchmark::State& state) {
    SimulatedRig rig(undelayed(), std::make_shared<SteadyClock>());
    BackendPortIo io(rig);
    runWrite(state, io);
}
void BM_BusRead_Simulator(benchmark::State& state) {
    SimulatedRig rig(undelayed(), std::make_shared<SteadyClock>());
    BackendPortIo io(rig);
    runRead(state, io);
}
void BM_AcquisitionPass_Simulator(benchmark::State& state) {
    SimulatedRig rig(undelayed(), std::make_shared<SteadyClock>());
    BackendPortIo io(rig);
    runPass(state, io);
}

/// The same pass as the program runs it: through ReadPort / WritePort of the open driver onto
/// the simulated rig, without a trace file (argument 0) and with one (argument 1).
void BM_AcquisitionPass_Driver(benchmark::State& state) {
    QTemporaryDir folder;
    overrideSettingsDirectory(folder.path());
    if (state.range(0) != 0) {
        QFile ini(folder.filePath(QStringLiteral("quendra.ini")));
        if (ini.open(QIODevice::WriteOnly)) ini.write("[Port driver]\nTrace file=bench.trace\n");
    }
    setPortBackendForTesting(std::make_unique<SimulatedRig>(undelayed(), std::make_shared<SteadyClock>()));
    OpenTVicPort();
    DriverPortIo io;
    runPass(state, io);
    CloseTVicPort();
    setPortBackendForTesting(nullptr);
    overrideSettingsDirectory(QString());
}

}  // namespace

BENCHMARK(BM_BusWrite_Fake);
BENCHMARK(BM_BusRead_Fake);
BENCHMARK(BM_AcquisitionPass_Fake);
BENCHMARK(BM_BusWrite_Simulator);
BENCHMARK(BM_BusRead_Simulator);
BENCHMARK(BM_AcquisitionPass_Simulator);
BENCHMARK(BM_AcquisitionPass_Driver)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
