// Speed of a QC material's control chart over five years of daily QC: judged by the Westgard
// rules from its values, and read from an SQLite archive of as many measurements.
#include "archive/archive_database.h"
#include "archive/archive_entry.h"
#include "archive/archive_store.h"
#include "archive/qc_archive.h"
#include "archive/westgard.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace quendra;

// Two benchmarks share one generated series and build a chart from it by two routes. The first
// holds the points in memory and times the chart with its CSV; the second fills a temporary
// archive before its timed loop and times only the chart read back. The extra day is the leap day
// of 2024: 1826 days from 1 January 2022 end on 31 December 2026.
constexpr int kDays = 5 * 365 + 1;

// The fixed seed makes each call return the same values, so both benchmarks judge the same series.
std::vector<double> dailyQc() {
    std::mt19937 random(7);
    std::normal_distribution<double> spread(1.0, 0.05);
    std::vector<double> values(kDays);
    for (double& v : values) v = spread(random);
    return values;
}

void BM_ControlChartOfFiveYearsOfDailyQc(benchmark::State& state) {
    std::vector<QcChartPoint> points;
    const QDateTime first(QDate(2022, 1, 1), QTime(8, 0), QTimeZone::utc());
    int day = 0;
    for (double v : dailyQc()) points.push_back({first.addDays(day++), v, QStringLiteral("day.qnd"), 0, {}});
    for (auto _ : state) {
        const QcChart chart = qcChart(QStringLiteral("QC"), QStringLiteral("mg/L"), 1.0, points, QcChartSettings{});
        benchmark::DoNotOptimize(qcChartCsv(chart));
    }
    state.SetItemsProcessed(state.iterations() * kDays);
}
BENCHMARK(BM_ControlChartOfFiveYearsOfDailyQc)->Unit(benchmark::kMillisecond);

void BM_ControlChartOfFiveYearsFromTheArchive(benchmark::State& state) {
    // Declared before the archive and so destroyed after it: the database object is gone before
    // its folder is removed.
    QTemporaryDir folder;
    ArchiveSettings settings;
    settings.file = folder.filePath(QStringLiteral("archive.sqlite"));
    ArchiveDatabase archive(settings);
    const QDateTime first(QDate(2022, 1, 1), QTime(8, 0), QTimeZone::utc());
    int day = 0;
    for (double v : dailyQc()) {
        ArchiveEntry e;
        e.path = QStringLiteral("/lab/day%1.qnd").arg(day);
        e.dataSha256 = QString::number(day);
        // The increment comes last because the path and the digest above use the same day number,
        // which keeps both distinct for each entry.
        e.measuredAt = first.addDays(day++);
        e.method = QJsonObject{{QStringLiteral("name"), QStringLiteral("Nitrate")}};
        e.methodDigest = methodDigest(e.method);
        ArchivedResult qc;
        qc.sample = QStringLiteral("QC");
        qc.type = QStringLiteral("qc");
        qc.status = QStringLiteral("pass");
        qc.reportedValue = v;
        e.results = {qc};
        recordMeasurement(archive, e);
    }
    // No CSV is written here, so this time does not compare directly with the one above.
    for (auto _ : state) benchmark::DoNotOptimize(archivedQcChart(archive, QStringLiteral("QC"), QcChartSettings{}));
    state.SetItemsProcessed(state.iterations() * kDays);
}
BENCHMARK(BM_ControlChartOfFiveYearsFromTheArchive)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
