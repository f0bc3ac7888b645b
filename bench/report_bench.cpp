// The report page on an A4 image at 600 pixels per inch: a long measurement, and a valve program
// whose cycles are far narrower than a pixel. The cost follows the page's columns, not the points
// or the cycles.
#include "measurement/measurement_record.h"
#include "report/page_geometry.h"
#include "report/report_page.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const quendra::PageDevice kA4 = quendra::PageDevice::centred(4800, 6856, 4960, 7016, 600, 600);

quendra::MeasurementRecord benchRecord(int points, double cycleTime) {
    quendra::MeasurementRecord r;
    const double period = 0.01;
    r.XMin = 0;
    r.XMax = points * period;
    r.YMin = -0.05;
    r.YMax = 0.05;
    r.CycleTime = cycleTime;
    r.DampingFactor = 0.9;
    r.DampingGain = 0.1;
    for (int i = 0; i < points; ++i)
        r.Points.append(i * period, 0.04 * std::sin(i * 0.001) + 0.005 * std::sin(i * 1.3));
    for (int v = 0; v < 3; ++v) {
        r.ValveUsed[v] = true;
        r.ValveRow[v] = v;
        r.ValveGraph[v].assign(quendra::kValveGraphEntries, 0.0);
        for (int k = 0; k < 40; ++k) r.ValveGraph[v][k] = cycleTime / 50;
    }
    return r;
}

void drawPage(benchmark::State& state, const quendra::MeasurementRecord& record) {
    QImage image(kA4.pageWidth, kA4.pageHeight, QImage::Format_RGB32);
    image.setDotsPerMeterX(23622);
    image.setDotsPerMeterY(23622);
    image.fill(Qt::white);  // the image's memory is mapped before timing starts
    quendra::ReportSettings settings;
    settings.font = QFont(QStringLiteral("Arial"));
    settings.font.setPointSize(12);
    quendra::ReportTexts texts;
    texts.info = {QStringLiteral("Benchmark")};
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        quendra::drawReportPage(painter, kA4, settings, record, texts);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// One million points over 10 000 s with 30 s cycles.
void BM_ReportPageMillionPoints(benchmark::State& state) { drawPage(state, benchRecord(1000000, 30)); }
BENCHMARK(BM_ReportPageMillionPoints)->Unit(benchmark::kMillisecond);

// A thousand points, cycles of 1 ms: ten thousand cycles of 40 toggles over 4000 columns.
void BM_ReportPageSubPixelCycles(benchmark::State& state) { drawPage(state, benchRecord(1000, 0.001)); }
BENCHMARK(BM_ReportPageSubPixelCycles)->Unit(benchmark::kMillisecond);

// The same page without any line: filling the image and the texts, the floor of the two above.
void BM_ReportPageEmpty(benchmark::State& state) { drawPage(state, benchRecord(1, 30)); }
BENCHMARK(BM_ReportPageEmpty)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);  // the fonts of the texts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
