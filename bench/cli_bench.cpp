// What quendra-cli costs a lab's scripts: the peak memory of `info` and `peaks --csv` on a
// measurement of 1e7 points (1 ms for 2 h 47 min), and the start of each command on a small file.
// Each command runs as a child of the benchmark, which reads its peak resident memory
// (ru_maxrss) when it ends; quendra-cli is the one beside this program.
#include "datafile/data_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

/// The program `name` beside this one.
std::string besideThis(const char* name) {
    std::vector<char> self(4096);
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    std::string path(self.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + name;
}

/// Runs `name` (quendra-cli unless told) with `arguments`, its output to /dev/null: its peak
/// resident memory in bytes, or -1 when it could not run or failed.
double childPeakMemory(std::vector<std::string> arguments, const char* name = "quendra-cli") {
    const std::string program = besideThis(name);
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

/// A data file of `points` points at 1 ms with a peak in every 30 s cycle, in mV at 5 decimals.
QString writeMeasurement(const QTemporaryDir& dir, std::size_t points) {
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 0.0002);
    std::vector<double> v(points);
    for (std::size_t i = 0; i < points; ++i) {
        const double t = std::fmod(static_cast<double>(i) * 0.001, 30.0) - 13.0;
        v[i] = 0.01 + 0.06 * std::exp(-t * t / 2.0) + noise(random);
    }
    quendra::DataFileContents c;
    c.startText = QStringLiteral("5 Jan 2027 06:00:00 UTC");
    c.setup.period = QStringLiteral("1");
    c.setup.periodUnits = QStringLiteral("ms");
    c.setup.cycleTime = QStringLiteral("30");
    c.setup.yUnits = QStringLiteral("mV");
    c.values = v;
    c.unitFactor = 0.001;
    c.decimals = 5;
    const QString path = dir.filePath(QStringLiteral("m%1.qnd").arg(points));
    quendra::writeDataFile(path, c);
    return path;
}

/// The file of writeMeasurement, written by a child of its own: the memory it takes is never this
/// program's, whose peak a spawned command would start from.
QString writeMeasurementApart(const QTemporaryDir& dir, std::size_t points) {
    const QString path = dir.filePath(QStringLiteral("m%1.qnd").arg(points));
    const pid_t child = fork();
    if (child == 0) {
        writeMeasurement(dir, points);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return path;
}

const QTemporaryDir& folder() {
    static const QTemporaryDir dir;
    return dir;
}

const QString& bigFile() {
    static const QString path = writeMeasurementApart(folder(), 10'000'000);
    return path;
}

const QString& smallFile() {
    static const QString path = writeMeasurementApart(folder(), 1000);
    return path;
}

/// Runs the command once per iteration; its peak memory in MB is the counter "peak_MB".
void runCommand(benchmark::State& state, const std::vector<std::string>& arguments, const char* name = "quendra-cli") {
    double peak = 0;
    for (auto _ : state) {
        peak = childPeakMemory(arguments, name);
        if (peak < 0) {
            state.SkipWithError("quendra-cli failed");
            return;
        }
    }
    state.counters["peak_MB"] = peak / 1e6;
}

// Goal: at most 120 MB each.
void BM_InfoOf1e7Points(benchmark::State& state) { runCommand(state, {"info", bigFile().toStdString()}); }
BENCHMARK(BM_InfoOf1e7Points)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_PeaksCsvOf1e7Points(benchmark::State& state) {
    runCommand(state, {"peaks", bigFile().toStdString(), "--csv", "--output-dir", folder().path().toStdString()});
}
BENCHMARK(BM_PeaksCsvOf1e7Points)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The start of a command, on a file of 1000 points (goal for info and peaks: within 1.5x a
// program of Qt Core alone).
void BM_StartQtCoreAlone(benchmark::State& state) { runCommand(state, {}, "qt_core_start"); }
BENCHMARK(BM_StartQtCoreAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_StartHelp(benchmark::State& state) { runCommand(state, {"--help"}); }
BENCHMARK(BM_StartHelp)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_StartInfo(benchmark::State& state) { runCommand(state, {"info", smallFile().toStdString()}); }
BENCHMARK(BM_StartInfo)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_StartPeaks(benchmark::State& state) { runCommand(state, {"peaks", smallFile().toStdString(), "--json"}); }
BENCHMARK(BM_StartPeaks)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
