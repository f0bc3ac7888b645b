// Full redraw of the signal graph on the default 485 x 164 box, and one live segment.
#include "graph/graph_view.h"
#include "graph/signal_graph.h"
#include "measurement/measurement_record.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

constexpr int kWidth = 485;
constexpr int kHeight = 164;

/// The record and the graph's view of it, set up together.
struct GraphedRecord : quendra::MeasurementRecord, quendra::GraphView {};

/// A measurement of `points` flow-injection-like peaks with noise, shown on 0..100 mV over the
/// whole run, damped, with the pump line shown.
GraphedRecord benchRecord(int points) {
    GraphedRecord r;
    const double period = 0.001;
    r.XMin = 0;
    r.XMax = points * period;
    r.XScale = kWidth / (r.XMax - r.XMin);
    r.YMin = 0;
    r.YMax = 0.1;
    r.YScale = kHeight / (r.YMax - r.YMin);
    r.CurrentLineScale = kHeight / 4.0;
    r.CycleTime = 30;
    r.DampingFactor = 0.9;
    r.DampingGain = 0.1;
    r.PumpStepTimes = {10, 30, 30};
    r.PumpStepSpeeds = {50, -20, 0};
    r.PumpStepCount = 3;
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, 0.001);
    std::vector<double> values(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        const double phase = std::fmod(i * period, 30.0);
        values[static_cast<std::size_t>(i)] = 0.01 + 0.07 * std::exp(-std::pow((phase - 12) / 2.0, 2)) + noise(rng);
    }
    r.Points.assignValues(std::move(values), period);
    return r;
}

void BM_FullRedraw(benchmark::State& state) {
    GraphedRecord record = benchRecord(static_cast<int>(state.range(0)));
    QImage canvas(kWidth, kHeight, QImage::Format_RGB32);
    quendra::SignalGraphOptions options;
    options.showPump = true;
    for (auto _ : state) {
        quendra::drawSignalGraph(canvas, record, record, options);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FullRedraw)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void BM_LiveSegment(benchmark::State& state) {
    GraphedRecord record = benchRecord(1000);
    QImage canvas(kWidth, kHeight, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    double t = 0.0;
    for (auto _ : state) {
        t += 0.001;
        if (t > 1.0) t = 0.0;
        quendra::drawLivePoint(canvas, record, record, 0xFF0000, t, 0.05 + 0.04 * std::sin(t * 40), false);
    }
}
BENCHMARK(BM_LiveSegment)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
