// Speed of the peak evaluation: one cycle after it ends, and a whole day's measurement after
// opening it.
#include "analysis/calibration.h"
#include "analysis/peak_evaluation.h"
#include "analysis/peak_summary.h"
#include "analysis/peaks_session.h"
#include "analysis/record_digests.h"
#include "analysis/saved_values.h"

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

// The values of 1e7 points as the data file keeps them (mV with 4 decimals): what the Peaks
// window works out before it evaluates a measurement in hand, after it opens and after an edit of
// the signal unit or decimals.
void BM_ValuesAsSaved1e7(benchmark::State& state) {
    const std::vector<double> v = measurement(10'000'000, 0.001);
    for (auto _ : state) benchmark::DoNotOptimize(quendra::valuesAsSaved(v, 0.001, 4));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(v.size()));
}
BENCHMARK(BM_ValuesAsSaved1e7)->Unit(benchmark::kMillisecond);

// A shown Peaks window taking a measurement of 1e7 points at 1 ms (333 cycles) after it opens,
// or after an edit of the signal unit: the values as saved and every cycle evaluated, all on the
// user-interface thread.
void BM_PeaksWindowTakes1e7(benchmark::State& state) {
    const std::vector<double> v = measurement(10'000'000, 0.001);
    quendra::MeasurementView view;
    view.values = v;
    view.period = 0.001;
    view.cycleTime = 30.0;
    view.unitFactor = 0.001;
    view.decimals = 4;
    view.startText = QStringLiteral("opened");
    int edits = 0;
    quendra::PeaksSession session;
    for (auto _ : state) {
        view.decimals = 4 + (++edits % 2);  // each pass is an edit of the signal decimals
        benchmark::DoNotOptimize(session.update(view));
    }
}
BENCHMARK(BM_PeaksWindowTakes1e7)->Unit(benchmark::kMillisecond);

// 24 hours at 100 ms: 864 000 points in 2880 cycles, evaluated after opening the file.
void BM_DayAt100ms(benchmark::State& state) {
    const std::vector<double> v = measurement(864000, 0.1);
    for (auto _ : state) benchmark::DoNotOptimize(quendra::evaluateMeasurement(v, 0.1, 30.0, {}));
}
BENCHMARK(BM_DayAt100ms)->Unit(benchmark::kMillisecond);

// The 95 % quantile of Student's t, computed from the distribution, as every interval takes it.
void BM_StudentT975(benchmark::State& state) {
    std::int64_t df = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quendra::studentT975(df));
        df = df % 40 + 1;
    }
}
BENCHMARK(BM_StudentT975)->Unit(benchmark::kNanosecond);

// A day's 2880 cycles summed up: 8 standards, then unknowns in pairs, each read off the line
// with its interval, as the Peaks window does after every cycle.
void BM_DayOfResults(benchmark::State& state) {
    const std::vector<double> v = measurement(864000, 0.1);
    const std::vector<quendra::PeakResult> results = quendra::evaluateMeasurement(v, 0.1, 30.0, {});
    quendra::SampleTable table;
    for (int i = 0; i < 8; ++i) table.sequence.push_back({QStringLiteral("Std %1").arg(i), 0.5 + i, 1});
    for (int i = 0; i < 1436; ++i) table.sequence.push_back({QStringLiteral("Sample %1").arg(i), std::nullopt, 2});
    for (auto _ : state)
        benchmark::DoNotOptimize(quendra::summarizePeaks(results, table, quendra::CalibrationSettings{}));
}
BENCHMARK(BM_DayOfResults)->Unit(benchmark::kMillisecond);

// The digests a save takes of a million points in memory (each written and read as the data file
// writes it) and an open of the values read back: what binding the record costs a long measurement.
void BM_DigestsOfAMillionPoints(benchmark::State& state) {
    std::vector<double> volts(1000000);
    for (std::size_t i = 0; i < volts.size(); ++i) volts[i] = 0.05 + 0.01 * std::sin(static_cast<double>(i) * 0.01);
    const bool written = state.range(0) != 0;
    for (auto _ : state) {
        const quendra::RecordDigests d = written ? quendra::writtenDataFileDigests(volts, 0.1, 30.0, 1e-3, 4)
                                                 : quendra::readDataFileDigests(volts, 0.1, 30.0, 1e-3);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_DigestsOfAMillionPoints)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
