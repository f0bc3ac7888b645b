// Settings file: the main window's start and close with a large experiment description.
#include "base/ini_document.h"
#include "base/ini_file.h"
#include "measurement/measurement_setup.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QStringList infoLines(int count, int variant) {
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Sample %1: pH=%2, 25 \u00B0C").arg(i).arg(variant + i % 14);
    return lines;
}

/// Opening the file, writing [Setup], the valve program and an info text of `lines` lines that
/// differs from the stored one, and closing it (one atomic replace, synced to disk).
void BM_MainWindowCloseWithInfoLines(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quendra.ini"));
    {
        quendra::IniFile ini(path);
        ini.writeTextLines(QStringLiteral("Info"), infoLines(count, 0));
        ini.close();
    }
    quendra::MeasurementSetup setup;
    setup.valveLines = {QStringLiteral("V1=0 10"), QStringLiteral("V2=5 15")};
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup.period = QString::number(++variant);
        setup.infoLines = infoLines(count, variant % 2);
        state.ResumeTiming();
        quendra::IniFile ini(path);
        ini.writeString(QStringLiteral("Setup"), QStringLiteral("Window maximized"), QStringLiteral("0"));
        quendra::writeMeasurementSetup(ini, setup);
        ini.close();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MainWindowCloseWithInfoLines)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// Reading the file back at start: the info text of `lines` lines.
void BM_MainWindowStartWithInfoLines(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    quendra::IniDocument doc;
    doc.setTextLines(QStringLiteral("Info"), infoLines(count, 0));
    const std::string bytes = doc.serialize();
    for (auto _ : state) {
        const quendra::IniDocument read = quendra::IniDocument::parse(bytes);
        benchmark::DoNotOptimize(read.textLines(QStringLiteral("Info")));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_MainWindowStartWithInfoLines)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
