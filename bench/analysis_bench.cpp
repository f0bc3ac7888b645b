// Speed of the peak evaluation: one cycle after it ends, and a whole day's measurement after
// opening it.
#include "analysis/peak_evaluation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

/// A measurement of `points` points at `period` s with a peak in every 30 s cycle.
std::vector<double> measurement(std::size_t points, double period) {
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 0.0002);
    std::vector<double> v(points);
    for (std::size_t i = 0; i < points; ++i) {
        const double t = std::fmod(static_cast<double>(i) * period, 30.0) - 13.0;
        v[i] = 0.01 + 0.06 * std::exp(-t * t / 2.0) + noise(random);
    }
    return v;
}

// One cycle of 300 points (30 s at 100 ms), as the window evaluates it when the cycle ends.
void BM_OneCycleOf300Points(benchmark::State& state) {
    const std::vector<double> v = measurement(300, 0.1);
    for (auto _ : state) benchmark::DoNotOptimize(quendra::evaluateCycles(v, 0.1, 30.0, 0, 1, {}));
}
BENCHMARK(BM_OneCycleOf300Points)->Unit(benchmark::kMicrosecond);

// 24 hours at 100 ms: 864 000 points in 2880 cycles, evaluated after opening the file.
void BM_DayAt100ms(benchmark::State& state) {
    const std::vector<double> v = measurement(864000, 0.1);
    for (auto _ : state) benchmark::DoNotOptimize(quendra::evaluateMeasurement(v, 0.1, 30.0, {}));
}
BENCHMARK(BM_DayAt100ms)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
