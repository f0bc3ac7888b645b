// A whole run on the simulated rig in real time while two busy processes of normal priority compete
// for the two processors: how many gaps (points the acquisition was held up for) it suffers, with and
// without real-time scheduling of its worker. And what a worker under real-time scheduling leaves
// of its processor to the program's other threads.
//
// The runs last 30 min at 100 ms, 10 min at 10 ms and 2 min at 1 ms, times QUENDRA_LOAD_SCALE (a
// number, 1 unless set: 0.05 runs them in 3 min, 1 min and 6 s).
#include "instrument/instrument.h"
#include "instrument/port_io.h"
#include "instrument/simulated_rig.h"
#include "measurement/measurement_run.h"
#include "measurement/point_gaps.h"
#include "measurement/real_time.h"
#include "measurement/step_program.h"
#include "measurement/valve_program.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace quendra;

double loadScale() {
    const char* text = std::getenv("QUENDRA_LOAD_SCALE");
    const double scale = text ? std::atof(text) : 1.0;
    return scale > 0 ? scale : 1.0;
}

/// Two processes that spin at normal priority until they are killed.
class BusyProcesses {
public:
    explicit BusyProcesses(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                unsigned long spin = 0;
                for (;;) benchmark::DoNotOptimize(++spin);
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~BusyProcesses() {
        for (const pid_t pid : pids_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

private:
    std::vector<pid_t> pids_;
};

MeasurementRecord recordFor(double period) {
    MeasurementRecord record;
    record.Period = period;
    record.CycleTime = 30;
    record.XMax = 1e9;
    record.YAbsMax = 0.1;
    compilePumpProgram(QStringLiteral("50"), record);
    compileCurrentProgram(QString(), record);
    compileValveProgram({QStringLiteral("V1=2,3")}, record);
    return record;
}

/// A measurement of `seconds` at `period` on the simulated rig, taken by the run's own worker;
/// the points are counted as the worker stores them.
struct LoadedRun {
    std::int64_t points = 0;
    std::int64_t missing = 0;
    std::int64_t gaps = 0;
    bool realTime = false;
    bool relay = false;  ///< two worker threads took the bursts in turn
    bool stoppedEarly = false;
};

LoadedRun runUnderLoad(double period, double seconds, bool realTime) {
    setenv("QUENDRA_NO_REALTIME", realTime ? "0" : "1", 1);
    SimulatorSettings settings;
    SimulatedRig rig(settings, std::make_shared<SteadyClock>());
    BackendPortIo io(rig);
    FixedModuleSelection selection;
    Instrument device(io, selection);
    MeasurementRecord record = recordFor(period);
    record.freshStart(QString());
    RunSwitches switches;
    switches.usingPump = true;
    switches.usingValves = true;
    switches.timeLimit = seconds;

    LoadedRun result;
    std::mutex mutex;
    bool lastMissing = false;
    MeasurementRun run;
    run.setPointObserver([&](const StoredPoint& point) {
        const std::lock_guard guard(mutex);
        ++result.points;
        const bool missing = isMissing(point.value);
        result.missing += missing ? 1 : 0;
        result.gaps += missing && !lastMissing ? 1 : 0;
        lastMissing = missing;
    });
    run.start(device, record, switches, RunDrive::Worker);
    while (run.state() != kStopped) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        result.realTime = result.realTime || run.realTime();
        result.relay = result.relay || run.relaying();
        run.deliver();  // no event loop here: the run's news is only dropped
    }
    run.stop();
    result.stoppedEarly = result.points < static_cast<std::int64_t>(seconds / period) - 1;
    return result;
}

/// Arguments: period in µs, real time (0/1), the duration in s (scaled).
void BM_RunUnderLoad(benchmark::State& state) {
    const double period = static_cast<double>(state.range(0)) * 1e-6;
    const bool realTime = state.range(1) != 0;
    const double seconds = static_cast<double>(state.range(2)) * loadScale();
    LoadedRun result;
    for (auto _ : state) {
        const BusyProcesses busy(2);
        result = runUnderLoad(period, seconds, realTime);
    }
    state.counters["seconds"] = seconds;
    state.counters["points"] = static_cast<double>(result.points);
    state.counters["gaps"] = static_cast<double>(result.gaps);
    state.counters["missing"] = static_cast<double>(result.missing);
    state.counters["realtime"] = result.realTime ? 1 : 0;
    state.counters["relay"] = result.relay ? 1 : 0;
    state.counters["ended early"] = result.stoppedEarly ? 1 : 0;
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// The whole program on one processor (or two): a thread of normal priority spins on each beside a
/// run whose worker is under real-time scheduling. Their share of the processors is what the worker
/// leaves to the window, the journal and every other thread. On one processor the worker rests for
/// a breather after each burst; on two it is a relay whose threads take the bursts in turn.
/// Arguments: period in µs, processors (1 or 2).
void BM_WhatARealTimeWorkerLeaves(benchmark::State& state) {
    cpu_set_t all;
    sched_getaffinity(0, sizeof all, &all);
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    const auto processors = static_cast<int>(state.range(1));
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu) {
        if (!CPU_ISSET(cpu, &all)) continue;
        CPU_SET(cpu, &chosen);
        ++taken;
    }
    sched_setaffinity(0, sizeof chosen, &chosen);  // threads started from here on inherit it
    const double period = static_cast<double>(state.range(0)) * 1e-6;
    const double seconds = 20.0 * loadScale();
    double share = 0;
    bool realTime = false;
    bool relay = false;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::vector<double> cpu(static_cast<std::size_t>(processors), 0.0);
        const auto began = std::chrono::steady_clock::now();
        std::vector<std::thread> others;
        for (double& used : cpu)
            others.emplace_back([&done, &used] {
                const double start = threadCpuSeconds();
                while (!done.load(std::memory_order_relaxed)) {
                }
                used = threadCpuSeconds() - start;
            });
        const LoadedRun run = runUnderLoad(period, seconds, true);
        done = true;
        for (std::thread& other : others) other.join();
        realTime = run.realTime;
        relay = run.relay;
        double used = 0;
        for (const double each : cpu) used += each;
        share = used / processors / std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }
    sched_setaffinity(0, sizeof all, &all);
    state.counters["other threads %"] = 100.0 * share;
    state.counters["realtime"] = realTime ? 1 : 0;
    state.counters["relay"] = relay ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_RunUnderLoad)
    ->ArgNames({"period_us", "rt", "s"})
    ->Args({100000, 0, 1800})
    ->Args({100000, 1, 1800})
    ->Args({10000, 0, 600})
    ->Args({10000, 1, 600})
    ->Args({1000, 0, 120})
    ->Args({1000, 1, 120})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK(BM_WhatARealTimeWorkerLeaves)
    ->ArgNames({"period_us", "processors"})
    ->Args({100000, 1})
    ->Args({1000, 1})
    ->Args({100000, 2})
    ->Args({1000, 2})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
