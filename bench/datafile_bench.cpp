// Data file and data text speed: writing and reading a file of a million points, building the
// data text table, and filling the data text window.
#include "base/atomic_file.h"
#include "base/settings_location.h"
#include "datafile/data_file.h"
#include "datafile/data_table.h"
#include "datafile/data_text_model.h"
#include "datafile/data_text_window.h"
#include "datafile/measurement_files.h"
#include "measurement/measurement_record.h"
#include "measurement/measurement_setup.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

/// A measured-looking signal in volts: a drifting baseline with peaks and noise, within ±0.5 V.
std::vector<double> signal(std::size_t count) {
    std::vector<double> volts(count);
    std::uint64_t state = 88172645463325252ULL;
    for (std::size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double noise = static_cast<double>(state % 10000) * 1e-8;
        const double t = static_cast<double>(i) * 0.1;
        volts[i] =
            0.05 * std::sin(t * 0.01) + 0.3 * std::exp(-std::pow(std::fmod(t, 60.0) - 20.0, 2) / 8.0) + noise - 0.1;
    }
    return volts;
}

quendra::DataFileContents contents(const std::vector<double>& volts) {
    quendra::DataFileContents c;
    c.setup.period = QStringLiteral("100");
    c.setup.periodUnits = QStringLiteral("ms");
    c.setup.yUnits = QStringLiteral("mV");
    c.setup.valveLines = {QStringLiteral("V1=0 10 20 30")};
    c.setup.infoLines = {QStringLiteral("benchmark")};
    c.values = volts;
    c.unitFactor = 0.001;  // mV
    c.decimals = 5;        // 3 signal decimals of a -500..500 mV axis, plus 2
    return c;
}

void BM_EncodeDataFile(benchmark::State& state) {
    const auto volts = signal(static_cast<std::size_t>(state.range(0)));
    const auto c = contents(volts);
    for (auto _ : state) benchmark::DoNotOptimize(quendra::encodeDataFile(c));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncodeDataFile)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_WriteDataFile(benchmark::State& state) {
    QTemporaryDir dir;
    const auto volts = signal(static_cast<std::size_t>(state.range(0)));
    const auto c = contents(volts);
    const QString path = dir.filePath(QStringLiteral("bench.qnd"));
    for (auto _ : state) quendra::writeDataFile(path, c);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteDataFile)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadDataFile(benchmark::State& state) {
    QTemporaryDir dir;
    const auto volts = signal(static_cast<std::size_t>(state.range(0)));
    const QString path = dir.filePath(QStringLiteral("bench.qnd"));
    quendra::writeDataFile(path, contents(volts));
    for (auto _ : state) {
        const quendra::LoadedDataFile file = quendra::readDataFile(path);
        benchmark::DoNotOptimize(file.values.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadDataFile)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick of the read: the same file by a plain loop of std::getline and std::from_chars into
// a vector, the header lines read as values that fail (goal: the read at least twice as fast).
void BM_ReadByGetlineAndFromChars(benchmark::State& state) {
    QTemporaryDir dir;
    const auto volts = signal(static_cast<std::size_t>(state.range(0)));
    const QString path = dir.filePath(QStringLiteral("bench.qnd"));
    quendra::writeDataFile(path, contents(volts));
    for (auto _ : state) {
        std::ifstream in(path.toStdString(), std::ios::binary);
        std::vector<double> values;
        std::string line;
        while (std::getline(in, line)) {
            double v = 0.0;
            std::from_chars(line.data(), line.data() + line.size(), v);
            values.push_back(v);
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadByGetlineAndFromChars)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A measurement saved as one record, the data file and its samples file, and the samples file read
// back with its tie to the data file checked.
void BM_SaveMeasurementWithSamples(benchmark::State& state) {
    QTemporaryDir dir;
    const auto volts = signal(static_cast<std::size_t>(state.range(0)));
    const auto c = contents(volts);
    const QString path = dir.filePath(QStringLiteral("bench.qnd"));
    const std::string samples = "[Samples]\r\nUnit=mg/L\r\n[Sequence]\r\nStd\t1\t3\r\n";
    for (auto _ : state) quendra::saveMeasurement(path, c, samples);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveMeasurementWithSamples)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadSamplesWithTheirTie(benchmark::State& state) {
    QTemporaryDir dir;
    const auto volts = signal(static_cast<std::size_t>(state.range(0)));
    const QString path = dir.filePath(QStringLiteral("bench.qnd"));
    quendra::saveMeasurement(path, contents(volts), std::string("[Samples]\r\nUnit=mg/L\r\n"));
    for (auto _ : state) benchmark::DoNotOptimize(quendra::readCompanion(path, 1 << 20).tie);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadSamplesWithTheirTie)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The text that copying or writing the data text produces (the window shows lines on demand).
void BM_DataTableText(benchmark::State& state) {
    const auto volts = signal(static_cast<std::size_t>(state.range(0)));
    quendra::DataTableSource source;
    source.values = volts;
    source.period = 0.1;
    source.timeUnitFactor = 1.0;
    source.timeDecimals = 2;
    source.signalUnitFactor = 0.001;
    source.signalDecimals = 3;
    source.timeUnit = QStringLiteral("s");
    source.currentUnit = QStringLiteral("uA");
    source.signalUnit = QStringLiteral("mV");
    quendra::DataTextModel model;
    model.setTable({}, source);
    std::size_t size = 0;
    std::size_t capacity = 0;
    for (auto _ : state) {
        const std::optional<std::string> text = model.text("\r\n", true);
        size = text->size();
        capacity = text->capacity();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The storage the text asked for, per byte of text (goal: at most 1.5; a text grown by
    // doubling holds up to twice, and both its last storages while it grows).
    state.counters["storage_per_byte"] = static_cast<double>(capacity) / static_cast<double>(size);
}
BENCHMARK(BM_DataTableText)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// The data text window as the operator opens it: the table set and the visible lines drawn.
void BM_DataTextWindow(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "datafile_bench";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    QTemporaryDir settings;
    quendra::overrideSettingsDirectory(settings.path());
    quendra::MeasurementRecord record;
    record.Period = 0.1;
    record.Points.assignValues(signal(static_cast<std::size_t>(state.range(0))), record.Period);
    record.YUnitFactor = 0.001;
    record.SignalDecimals = 3;
    record.TimeDecimals = 2;
    quendra::MeasurementSetup units;
    units.xUnits = QStringLiteral("s");
    units.currentUnits = QStringLiteral("uA");
    units.yUnits = QStringLiteral("mV");
    quendra::MeasurementSetupModel setup;
    setup.setSetup(units);
    {
        quendra::DataTextWindow window(nullptr, record, setup);
        window.show();
        QApplication::processEvents();
        for (auto _ : state) {
            window.refresh();
            QApplication::processEvents();
        }
    }
    quendra::overrideSettingsDirectory(QString());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DataTextWindow)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
