// The crash journal's cost per point. On the tick's side, appending a point only queues it: the
// tick stays bound by the bus. The background writer's whole cost per point (framing, CRC, write,
// sync) is shown apart.
#include "journal/measurement_journal.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace quendra;

quendra::JournalSettings benchSettings() {
    JournalSettings s;
    s.startText = QStringLiteral("15.12.2026 11:00:00");
    s.period = 0.001;
    s.parameters = QByteArray(2000, 'x');
    return s;
}

// What the acquisition tick pays per stored point while the writer runs at its normal pace.
void BM_JournalAppendPoint(benchmark::State& state) {
    QTemporaryDir dir;
    MeasurementJournal journal(dir.path());
    journal.begin(benchSettings());
    journal.flush();
    std::uint32_t index = 0;
    for (auto _ : state) {
        journal.appendPoint(index, index * 0.001, 0.125);
        ++index;
    }
    state.SetItemsProcessed(state.iterations());
    journal.discard();
}
BENCHMARK(BM_JournalAppendPoint);

// Queue, frame, checksum, write and sync of a batch of points, all on the disk at the end.
void BM_JournalPointsToDisk(benchmark::State& state) {
    QTemporaryDir dir;
    MeasurementJournal journal(dir.path());
    journal.begin(benchSettings());
    const auto batch = static_cast<std::uint32_t>(state.range(0));
    std::uint32_t index = 0;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < batch; ++i, ++index) journal.appendPoint(index, index * 0.001, 0.125);
        journal.flush();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    journal.discard();
}
BENCHMARK(BM_JournalPointsToDisk)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
