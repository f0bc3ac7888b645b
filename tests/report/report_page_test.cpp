// The report page drawn on an image of an A4 page at 600 pixels per inch with an unprintable
// border, its pixels checked against the page geometry.
#include "report/report_page.h"
#include "measurement/measurement_record.h"
#include "measurement/point_gaps.h"
#include "report/page_geometry.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using quendra::PageDevice;
using quendra::PageGeometry;
using quendra::ReportSettings;
using quendra::ReportTexts;

const QColor kSignal(255, 0, 0);
const QColor kValve(0, 0, 255);
const QColor kFrame(0, 160, 0);
const QColor kGrid(192, 192, 192);

PageDevice a4At600() { return PageDevice::centred(4800, 6856, 4960, 7016, 600, 600); }

// Axis 0..100 s and -50..50 mV, cycles of 30 s; valve 1 in the top row toggles at 3 s and 8 s.
// The signal stands at 20 mV and leaves the graph upwards between 40 s and 60 s.
quendra::MeasurementRecord measurement() {
    quendra::MeasurementRecord r;
    r.XMin = 0;
    r.XMax = 100;
    r.YMin = -0.05;
    r.YMax = 0.05;
    r.CycleTime = 30;
    r.DampingFactor = 0;
    r.DampingGain = 1;
    for (int i = 0; i <= 100; ++i) r.Points.append(i, i >= 40 && i <= 60 ? 0.2 : 0.02);
    r.ValveUsed[0] = true;
    r.ValveRow[0] = 0;
    r.ValveGraph[0].assign(quendra::kValveGraphEntries, 0.0);
    r.ValveGraph[0][0] = 3;
    r.ValveGraph[0][1] = 5;
    return r;
}

ReportSettings settings() {
    ReportSettings s;
    s.lineColor = kSignal;
    s.valveColor = kValve;
    s.frameColor = kFrame;
    s.font = QFont(QStringLiteral("Arial"));
    s.font.setPointSize(12);
    return s;
}

ReportTexts texts() {
    ReportTexts t;
    t.yMin = QStringLiteral("-50");
    t.yMax = QStringLiteral("50");
    t.yUnit = QStringLiteral("mV");
    t.period = QStringLiteral("100");
    t.periodUnit = QStringLiteral("ms");
    t.usingPump = true;
    t.pump = QStringLiteral("10:50");
    t.info = QStringList{QStringLiteral("Sample A"), QStringLiteral("Buffer pH 7")};
    t.valveProgram = QStringList{QStringLiteral("V1=3,5")};
    return t;
}

struct Page {
    QImage image;
    PageGeometry g;
    QRgb at(int x, int y) const { return image.pixel(x, y); }
    bool is(int x, int y, const QColor& c) const { return image.pixelColor(x, y) == c; }
    // Pixels in the rectangle [x1, x2) x [y1, y2) that are not white.
    int ink(int x1, int y1, int x2, int y2) const {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += image.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    }
    int count(int x1, int y1, int x2, int y2, const QColor& c) const {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += image.pixelColor(x, y) == c;
        return n;
    }
};

Page render(const ReportSettings& s, const quendra::MeasurementRecord& r = measurement(),
            const ReportTexts& t = texts()) {
    const PageDevice d = a4At600();
    Page page{QImage(d.pageWidth, d.pageHeight, QImage::Format_RGB32), quendra::pageGeometry(d, s.margins, r)};
    page.image.setDotsPerMeterX(23622);  // 600 per inch
    page.image.setDotsPerMeterY(23622);
    page.image.fill(Qt::white);
    QPainter painter(&page.image);
    quendra::drawReportPage(painter, d, s, r, t);
    return page;
}

TEST(ReportPage, DataGraphFrameGridZeroLineAndMaskedSignal) {
    ReportSettings s = settings();
    s.valveGraph = false;
    s.infoText = false;
    s.valveText = false;
    const Page p = render(s);
    const PageGeometry& g = p.g;
    ASSERT_EQ(g.graphTop, 3428);

    // Frame: left edge at L, top at G, right and bottom edges one pixel inside.
    EXPECT_TRUE(p.is(g.left, 5000, Qt::black));
    EXPECT_TRUE(p.is(g.rightEdge() - 1, 5000, Qt::black));
    EXPECT_TRUE(p.is(g.rightEdge(), 5000, Qt::white));
    EXPECT_TRUE(p.is(3000, g.graphTop, Qt::black));
    EXPECT_TRUE(p.is(3000, g.bottomEdge() - 1, Qt::black));
    EXPECT_TRUE(p.is(3000, g.bottomEdge(), Qt::white));

    // Zero line: solid black at G + round(YMax × P), over the grey grid line at 0 mV.
    const int zeroY = g.graphTop + 1518;
    EXPECT_EQ(p.count(g.left, zeroY, g.rightEdge(), zeroY + 1, Qt::black), g.rightEdge() - g.left);

    // Cycle line at 30 s: dashed light grey.
    const int cycleX = g.x(30);
    ASSERT_EQ(cycleX, 1597);
    const int rows = 400;
    const int grey = p.count(cycleX, 5000, cycleX + 1, 5000 + rows, kGrid);
    EXPECT_GT(grey, rows / 2);
    EXPECT_LT(grey, rows);
    // Horizontal grid at 10 mV steps: 10 mV stands at G + round(0.04 × P).
    const int tenMv = g.graphTop + 1214;
    EXPECT_GT(p.count(g.left, tenMv, g.rightEdge(), tenMv + 1, kGrid), (g.rightEdge() - g.left) / 2);
    EXPECT_LT(p.count(g.left, tenMv - 3, g.rightEdge(), tenMv, kGrid), 20);  // only where cycle lines cross

    // Signal line at 20 mV: y = G + round(0.03 × P).
    EXPECT_TRUE(p.is(g.x(20), g.graphTop + 911, kSignal));
    EXPECT_TRUE(p.is(g.x(80), g.graphTop + 911, kSignal));
    // It climbs out of the frame at 39..40 s and 60..61 s: inside up to the frame, nothing above.
    EXPECT_GT(p.count(g.x(39), g.graphTop + 1, g.x(40) + 1, g.graphTop + 911, kSignal), 100);
    EXPECT_EQ(p.ink(0, 0, p.image.width(), g.graphTop), 0);
    EXPECT_EQ(p.count(g.x(45), g.graphTop, g.x(55), g.bottomEdge(), kSignal), 0);
}

// Missing points (20 s to 30 s) break the printed line, and the damping starts afresh at the first
// point after them: that point is drawn at its own value, not pulled towards the one before the gap.
TEST(ReportPage, MissingPointsBreakTheLineAndTheDampingStartsAfresh) {
    ReportSettings s = settings();
    s.valveGraph = false;
    quendra::MeasurementRecord r = measurement();
    r.DampingFactor = 0.9;
    r.DampingGain = 0.1;
    r.Points.clear();
    for (int i = 0; i <= 100; ++i) r.Points.append(i, i < 20 ? 0.02 : (i <= 30 ? quendra::kMissingValue : 0.04));
    const Page p = render(s, r);
    const PageGeometry& g = p.g;
    EXPECT_TRUE(p.is(g.x(10), g.y(0.02), kSignal));
    EXPECT_EQ(p.count(g.x(19) + 2, g.graphTop, g.x(31) - 1, g.bottomEdge(), kSignal), 0);
    EXPECT_TRUE(p.is(g.x(31), g.y(0.04), kSignal));
    EXPECT_TRUE(p.is(g.x(80), g.y(0.04), kSignal));
}

TEST(ReportPage, ValveTraceFollowsTheDurationsInEveryCycle) {
    ReportSettings s = settings();
    s.infoText = false;
    s.valveText = false;
    const Page p = render(s);
    const PageGeometry& g = p.g;
    const int h = g.rowHeight;
    const int bottom = g.graphTop - h;
    const int top = bottom - h;
    const int lower = top + 73 + 48;  // centre round(0.6 × 121) + amplitude round(0.4 × 121)
    const int upper = top + 73 - 48;

    // Frame and row line in the frame colour.
    EXPECT_TRUE(p.is(g.left, (top + bottom) / 2, kFrame));
    EXPECT_TRUE(p.is(3000, top, kFrame));
    EXPECT_TRUE(p.is(3000, bottom - 1, kFrame));

    struct Level {
        double t;
        int y;
    };
    // Lower level 0..3 s, upper 3..8 s, lower 8..30 s, and the same from 30 s and from 60 s.
    const Level levels[] = {{1.5, lower}, {5.5, upper}, {20, lower}, {31.5, lower},
                            {35, upper},  {50, lower},  {65, upper}, {95, upper}};
    for (const Level& l : levels) {
        SCOPED_TRACE(l.t);
        EXPECT_TRUE(p.is(g.x(l.t), l.y, kValve));
        EXPECT_FALSE(p.is(g.x(l.t), l.y == lower ? upper : lower, kValve));
    }
    // The toggles are vertical steps.
    EXPECT_EQ(p.count(g.x(3), upper, g.x(3) + 1, lower + 1, kValve), lower - upper + 1);
    // Masked outside the margins.
    EXPECT_EQ(p.ink(0, top, g.left, bottom), 0);
    EXPECT_EQ(p.ink(g.rightEdge(), top, p.image.width(), bottom), 0);
}

TEST(ReportPage, ValveGraphKeepsItsPlaceWithoutTheDataGraph) {
    ReportSettings s = settings();
    s.infoText = false;
    s.valveText = false;
    const Page both = render(s);
    s.dataGraph = false;
    const Page alone = render(s);
    const int top = both.g.graphTop - 2 * both.g.rowHeight;
    const int bottom = both.g.graphTop - both.g.rowHeight;
    EXPECT_EQ(alone.image.copy(0, top - 5, 4800, bottom - top + 10),
              both.image.copy(0, top - 5, 4800, bottom - top + 10));
    EXPECT_EQ(alone.ink(0, alone.g.graphTop, 4800, 6856), 0);
}

TEST(ReportPage, ACycleTimeThatIsNotPositiveDrawsThirtySecondCycles) {
    quendra::MeasurementRecord r = measurement();
    r.CycleTime = 0;
    ReportSettings s = settings();
    s.infoText = false;
    s.valveText = false;
    const Page p = render(s, r);
    EXPECT_GT(p.count(p.g.x(30), 5000, p.g.x(30) + 1, 5400, kGrid), 200);
    EXPECT_GT(p.count(p.g.x(60), 5000, p.g.x(60) + 1, 5400, kGrid), 200);
}

TEST(ReportPage, TinyCyclesFillTheColumnsWithoutDrawingEveryCycle) {
    quendra::MeasurementRecord r = measurement();
    r.CycleTime = 1e-6;  // 10^8 cycles over the axis
    r.ValveGraph[0][0] = 2e-7;
    r.ValveGraph[0][1] = 0;
    ReportSettings s = settings();
    s.infoText = false;
    s.valveText = false;
    const Page p = render(s, r);  // returns at all: neither the lines nor the traces walk every cycle
    // Every column holds a cycle line and a toggling trace.
    const int x = p.g.x(50);
    EXPECT_GT(p.count(x, 5000, x + 1, 5100, kGrid), 50);
    const int top = p.g.graphTop - 2 * p.g.rowHeight;
    EXPECT_EQ(p.count(x, top + 25, x + 1, top + 122, kValve), 97);
}

TEST(ReportTexts, InfoBlockParametersAndValveText) {
    PageGeometry g;
    g.top = 392;
    ReportSettings s = settings();
    ReportTexts t = texts();
    t.fileName = QStringLiteral("run7.qnd");
    t.startText = QStringLiteral("01.02.2024 10:11:12");
    t.damping = QStringLiteral("0");
    t.dampingUnit = QStringLiteral("%");
    t.zero = QStringLiteral("0");
    t.zeroUnit = QStringLiteral("mV");
    t.cycleTime = QStringLiteral("30");
    t.cycleTimeUnit = QStringLiteral("s");
    t.current = QStringLiteral("10:5");
    t.currentUnit = QStringLiteral("uA");
    t.electrodes = 3;
    const quendra::ReportTextLayout l = quendra::layoutReportTexts(g, s, t, measurement(), 117, 100);
    EXPECT_TRUE(l.header);
    EXPECT_EQ(l.headerY, 392);
    EXPECT_EQ(l.ruleY, 392 + 117 + 5);
    const QStringList expected{
        QStringLiteral("Sample A"),
        QStringLiteral("Buffer pH 7"),
        QStringLiteral("File: run7.qnd"),
        QStringLiteral("Start of measurement: 01.02.2024 10:11:12"),
        QStringLiteral("Measurement period: 100 ms"),
        QStringLiteral("Signal damping: 0 %"),
        QStringLiteral("Signal zero line: 0 mV"),
        QStringLiteral("Cycle time: 30 s"),
        QStringLiteral("Current: 10:5 uA, Electrodes: 3"),
        QStringLiteral("Pump: 10:50"),
        QStringLiteral("V1=3,5"),
    };
    ASSERT_EQ(l.lines.size(), static_cast<std::size_t>(expected.size()));
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l.lines[static_cast<std::size_t>(i)].text, expected[i]);
        EXPECT_EQ(l.lines[static_cast<std::size_t>(i)].y, 392 + 117 + 100 + 110 * i);
    }
    EXPECT_EQ(l.valveTextFirst, 10);
}

TEST(ReportTexts, NoCurrentLeavesNoGapAndNoPumpLeavesABlankLine) {
    PageGeometry g;
    g.top = 0;
    ReportTexts t = texts();
    t.info.clear();
    t.current.clear();
    t.usingPump = false;
    const quendra::ReportTextLayout l = quendra::layoutReportTexts(g, settings(), t, measurement(), 50, 100);
    // File, start, period, damping, zero, cycle time; then the blank pump line; then the valve text.
    ASSERT_EQ(l.lines.size(), 7u);
    EXPECT_EQ(l.lines[0].text, QStringLiteral("File: "));
    EXPECT_EQ(l.lines[5].text.left(12), QStringLiteral("Cycle time: "));
    EXPECT_EQ(l.lines[5].y, 150 + 5 * 110);
    EXPECT_EQ(l.lines[6].text, QStringLiteral("V1=3,5"));
    EXPECT_EQ(l.lines[6].y, 150 + 7 * 110);
}

TEST(ReportTexts, LegendWithoutValveTextAndStartAtTheTopMarginWithoutInfo) {
    quendra::MeasurementRecord r = measurement();
    r.ValveUsed = {};
    r.ValveUsed[2] = true;
    r.ValveRow[2] = 0;
    r.ValveUsed[0] = true;
    r.ValveRow[0] = 1;
    EXPECT_EQ(quendra::valveLegend(r), QStringLiteral("Valves:  V3  V1"));

    PageGeometry g;
    g.top = 392;
    ReportSettings s = settings();
    s.infoText = false;
    s.valveText = false;
    const quendra::ReportTextLayout legend = quendra::layoutReportTexts(g, s, texts(), r, 50, 100);
    EXPECT_FALSE(legend.header);
    ASSERT_EQ(legend.lines.size(), 1u);
    EXPECT_EQ(legend.lines[0].y, 392);
    EXPECT_EQ(legend.lines[0].text, QStringLiteral("Valves:  V3  V1"));
    s.valveGraph = false;
    EXPECT_TRUE(quendra::layoutReportTexts(g, s, texts(), r, 50, 100).lines.empty());
}

TEST(ReportPage, TextsStandWhereTheLayoutPutsThemInTheirColours) {
    ReportSettings s = settings();
    s.dataGraph = false;
    s.valveGraph = false;
    s.fontColor = QColor(0, 0, 200);
    const Page p = render(s);
    const PageGeometry& g = p.g;
    const int header = 117;  // 14 pt at 600 per inch
    const int line = 100;    // 12 pt
    // Nothing above the top margin; the header in black; the rule under it, 1 pixel wide.
    EXPECT_EQ(p.ink(0, 0, 4800, g.top), 0);
    EXPECT_GT(p.count(g.left, g.top, g.left + 600, g.top + header, Qt::black), 100);
    EXPECT_EQ(p.count(g.left, g.top + header + 5, g.rightEdge(), g.top + header + 6, Qt::black),
              g.rightEdge() - g.left);
    // The first description line, in the font colour, and nothing of the header's colour there.
    const int first = g.top + header + line;
    EXPECT_GT(p.ink(g.left, first, g.left + 600, first + line), 100);
    EXPECT_EQ(p.count(g.left, first, g.left + 600, first + line, Qt::black), 0);
    // Ten lines (two of description, seven parameters and the valve text), then nothing.
    const int end = first + 10 * 110;
    EXPECT_GT(p.ink(g.left, end - 110, g.rightEdge(), end), 100);
    EXPECT_EQ(p.ink(0, end + 30, 4800, 6856), 0);
}

class RecordingProgress : public quendra::ReportProgress {
public:
    QStringList statuses;
    std::vector<int> positions;
    void status(const QString& text) override { statuses << text; }
    void position(int percent) override { positions.push_back(percent); }
};

TEST(ReportPage, ProgressNamesEachBlockAndCountsThePoints) {
    const PageDevice d = a4At600();
    QImage image(d.pageWidth / 4, d.pageHeight / 4, QImage::Format_RGB32);
    QPainter painter(&image);
    RecordingProgress progress;
    quendra::drawReportPage(painter, d, settings(), measurement(), texts(), &progress);
    EXPECT_EQ(progress.statuses,
              (QStringList{QStringLiteral("signal graph"), QStringLiteral("valve graph"), QStringLiteral("info text"),
                           QStringLiteral("valve text"), QStringLiteral("ready")}));
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.front(), 1);
    EXPECT_EQ(progress.positions.back(), 99);
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
}

}  // namespace

namespace {

/// The page drawn into a PDF file at 600 pixels per inch, A4 without border, as a PDF printer
/// does it, and the rasteriser's picture of it at `dpi` pixels per inch.
QImage pdfPagePicture(const QString& pdf, int dpi) {
    QProcess rasteriser;
    const QString stem = pdf + QStringLiteral("-%1").arg(dpi);
    rasteriser.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                                  QStringLiteral("-singlefile"), pdf, stem});
    if (!rasteriser.waitForFinished(60000) || rasteriser.exitCode() != 0) return {};
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

bool nearDark(const QImage& image, double x, double y) {
    // The stroke's centre, give or take the rasteriser's rounding to a pixel.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = static_cast<int>(std::floor(x)) + dx, py = static_cast<int>(std::floor(y)) + dy;
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
            const QColor c = image.pixelColor(px, py);
            if (c.red() < 128 && c.green() < 128 && c.blue() < 128) return true;
        }
    return false;
}

}  // namespace

TEST(ReportPage, FramesSurviveRasterisingThePdfAtAnyResolution) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("frames.pdf"));
    ReportSettings s = settings();
    s.frameColor = Qt::black;
    s.drawGrid = false;
    s.infoText = false;
    s.valveText = false;
    quendra::MeasurementRecord r = measurement();
    r.Points.clear();
    PageDevice d;
    {
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        d = PageDevice::centred(writer.width(), writer.height(), writer.width(), writer.height(), 600, 600);
        QPainter painter(&writer);
        quendra::drawReportPage(painter, d, s, r, texts());
    }
    const PageGeometry g = quendra::pageGeometry(d, s.margins, r);
    const int valveBottom = g.graphTop - g.rowHeight;
    const int valveTop = valveBottom - g.rowHeight;
    struct Box {
        const char* what;
        int top, bottom;
    } boxes[] = {{"data graph", g.graphTop, g.bottomEdge()}, {"valve graph", valveTop, valveBottom}};

    for (const int dpi : {100, 150, 200, 300}) {
        const QImage picture = pdfPagePicture(pdf, dpi);
        if (picture.isNull()) GTEST_SKIP() << "pdftoppm is not available";
        const double k = dpi / 600.0;  // picture pixels per page pixel
        for (const Box& box : boxes) {
            SCOPED_TRACE(testing::Message() << box.what << " at " << dpi << " dpi");
            // Each edge is a one-pixel stroke along the frame's outermost page pixels.
            const double left = (g.left + 0.5) * k, right = (g.rightEdge() - 0.5) * k;
            const double top = (box.top + 0.5) * k, bottom = (box.bottom - 0.5) * k;
            int missing[4] = {};  // left, right, top, bottom: places where the edge is not dark
            for (int i = 1; i < 10; ++i) {
                const double y = top + (bottom - top) * i / 10.0;
                const double x = left + (right - left) * i / 10.0;
                missing[0] += !nearDark(picture, left, y);
                missing[1] += !nearDark(picture, right, y);
                missing[2] += !nearDark(picture, x, top);
                missing[3] += !nearDark(picture, x, bottom);
            }
            EXPECT_EQ(std::vector<int>(missing, missing + 4), std::vector<int>(4, 0)) << "left, right, top, bottom";
        }
    }
}
