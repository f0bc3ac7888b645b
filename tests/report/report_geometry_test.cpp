// Page geometry, the preview of the print report dialog, and the line helpers of the report.
#include "measurement/measurement_record.h"
#include "report/page_geometry.h"
#include "report/page_lines.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <random>

namespace {

using quendra::PageDevice;
using quendra::PageGeometry;

// A4 at 600 pixels per inch with 80 pixels of unprintable border on every side.
PageDevice a4At600() { return PageDevice::centred(4800, 6856, 4960, 7016, 600, 600); }

quendra::MeasurementRecord axes(double xMin, double xMax, double yMin, double yMax, double zero = 0.0) {
    quendra::MeasurementRecord r;
    r.XMin = xMin;
    r.XMax = xMax;
    r.YMin = yMin;
    r.YMax = yMax;
    r.ZeroLine = zero;
    return r;
}

TEST(PageGeometry, A4At600PixelsPerInchWithTwoCentimetreMargins) {
    const PageGeometry g = quendra::pageGeometry(a4At600(), {}, axes(0, 100, 0, 0.1));
    EXPECT_EQ(g.left, 392);  // round(600 × 2 / 2.54) − 80
    EXPECT_EQ(g.right, 392);
    EXPECT_EQ(g.top, 392);
    EXPECT_EQ(g.bottom, 392);
    EXPECT_EQ(g.rightEdge(), 4408);
    EXPECT_EQ(g.bottomEdge(), 6464);
    EXPECT_EQ(g.graphTop, 3428);  // (6856 − 392 − 392) div 2 + 392
    EXPECT_EQ(g.rowHeight, 121);  // 6072 div 50
    EXPECT_DOUBLE_EQ(g.timeScale, 40.16);
    EXPECT_DOUBLE_EQ(g.signalScale, 30360.0);
    EXPECT_EQ(g.x(0), 392);
    EXPECT_EQ(g.x(50), 2400);
    EXPECT_EQ(g.x(100), 4408);
    EXPECT_EQ(g.y(0.1), 3428);
    EXPECT_EQ(g.y(0.05), 4946);
    EXPECT_EQ(g.y(0.0), 6464);
}

TEST(PageGeometry, ZeroLineIsSubtractedAndHalvesRoundToEven) {
    // 0.0125 s × 40 px/s = 0.5 px rounds down to 0, 0.0375 s = 1.5 px rounds up to 2.
    quendra::MeasurementRecord r = axes(0, 1, 0, 1, 0.25);
    const PageDevice d = PageDevice::centred(40 + 2, 100, 42, 100, 254, 254);
    const PageGeometry g = quendra::pageGeometry(d, {0.01, 0.01, 0.0, 0.0}, r);
    ASSERT_EQ(g.left, 1);
    ASSERT_DOUBLE_EQ(g.timeScale, 40.0);
    EXPECT_EQ(g.x(0.0125), 1);
    EXPECT_EQ(g.x(0.0375), 3);
    EXPECT_EQ(g.y(1.25), g.graphTop);  // the value minus the zero line is the axis maximum
}

TEST(PageGeometry, MarginsAreMeasuredFromThePaperEdgesOnUnevenBorders) {
    PageDevice d = a4At600();
    d.offsetLeft = 50;  // 110 on the right
    d.offsetTop = 20;   // 140 at the bottom
    const PageGeometry g = quendra::pageGeometry(d, {}, axes(0, 1, 0, 1));
    EXPECT_EQ(g.left + d.offsetLeft, 472);
    EXPECT_EQ(g.rightEdge() + d.offsetLeft, 4960 - 472);
    EXPECT_EQ(g.top + d.offsetTop, 472);
    EXPECT_EQ(g.bottomEdge() + d.offsetTop, 7016 - 472);
}

TEST(PreviewLayout, A4PortraitWithTwoCentimetreMargins) {
    const quendra::PreviewLayout p = quendra::previewLayout(21.0, 29.7, false, {}, QSize(209, 193));
    EXPECT_EQ(p.page, QRect(48, 21, 113, 160));  // centred, 5 pixels below the middle
    EXPECT_EQ(p.area, QRect(11, 11, 91, 138));
    EXPECT_EQ(p.frame, QRect(0, 69, 91, 69));
    EXPECT_EQ(p.line, QRect(0, 124, 91, 3));
    EXPECT_EQ(p.frame1, QRect(0, 57, 91, 11));
    EXPECT_EQ(p.valve, QRect(0, 61, 91, 4));
    EXPECT_EQ(p.shape1, QRect(0, 92, 91, 23));
    EXPECT_EQ(p.shape2, QRect(30, 69, 30, 69));
    EXPECT_EQ(p.infoTextTop, 17);
    EXPECT_EQ(p.valveTextTop, 34);
}

TEST(PreviewLayout, A4LandscapeIsWideAndMarginsReachingThePaperLeaveNoArea) {
    const quendra::PreviewLayout p = quendra::previewLayout(29.7, 21.0, true, {}, QSize(209, 193));
    EXPECT_EQ(p.page, QRect(24, 45, 160, 113));
    const quendra::PreviewLayout full = quendra::previewLayout(21.0, 29.7, false, {10.5, 10.5, 2, 2}, QSize(209, 193));
    EXPECT_EQ(full.area.width(), 0);
}

// Draws the polyline through every point, and through the column reduction, and compares pixels.

TEST(ColumnPolyline, DrawsThePixelsOfEverySegment) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> dy(-9, 9);
    std::uniform_int_distribution<int> dx(0, 19);
    QPolygon points;
    int x = 5, y = 100;
    for (int i = 0; i < 3000; ++i) {
        points << QPoint(x, y);
        if (dx(random) == 0) ++x;  // many points per column, as a dense signal has
        y = std::clamp(y + dy(random), 2, 197);
    }
    for (int width : {1, 3}) {
        SCOPED_TRACE(width);
        QImage full(800, 200, QImage::Format_RGB32), reduced(800, 200, QImage::Format_RGB32);
        full.fill(Qt::white);
        reduced.fill(Qt::white);
        QPen pen(Qt::red, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        {
            QPainter p(&full);
            p.setPen(pen);
            p.drawPolyline(points);
        }
        long long drawn = 0;
        {
            QPainter p(&reduced);
            p.setPen(pen);
            quendra::ColumnPolyline line(p);
            line.moveTo(points.first());
            for (int i = 1; i < points.size(); ++i) line.lineTo(points[i]);
            line.finish();
            drawn = line.pointsDrawn();
        }
        EXPECT_LT(drawn, points.size() / 4);
        // Every pixel of the full line is drawn; the rasteriser may leave out the tip of a turn
        // inside a column in the full line, which the reduced line draws.
        int missing = 0, extra = 0;
        for (int yy = 0; yy < 200; ++yy)
            for (int xx = 0; xx < 800; ++xx) {
                const bool a = full.pixel(xx, yy) != qRgb(255, 255, 255);
                const bool b = reduced.pixel(xx, yy) != qRgb(255, 255, 255);
                missing += a && !b;
                extra += b && !a;
            }
        EXPECT_EQ(missing, 0);
        EXPECT_LE(extra, 3);
    }
}

TEST(ColumnPolyline, APieceThatNeverMovesDrawsNothing) {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    quendra::ColumnPolyline line(p);
    line.moveTo(QPoint(5, 5));
    line.lineTo(QPoint(5, 5));
    line.moveTo(QPoint(2, 2));
    line.finish();
    p.end();
    EXPECT_EQ(line.pointsDrawn(), 0);
}

TEST(ColumnMultiples, EveryColumnOnceWhateverTheCountOfMultiples) {
    PageGeometry g;
    g.left = 10;
    g.width = 1000;
    g.timeScale = 2.0;  // 2 px/s
    g.xMin = 0.0;
    struct Case {
        double step;
        double last;
        int visits;
    };
    // 3 s: every multiple has a column of its own; 0.001 s: 10^6 multiples over 201 columns;
    // 1e-12 s: far too many multiples to walk, still one visit per column.
    const Case cases[] = {{3.0, 33, 33}, {0.001, 100000, 201}, {1e-12, 1e14, 201}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        std::vector<int> columns;
        quendra::forEachColumnMultiple(c.step, {1, c.last}, g, [&](double, int x) { columns.push_back(x); });
        EXPECT_EQ(static_cast<int>(columns.size()), c.visits);
        EXPECT_TRUE(std::is_sorted(columns.begin(), columns.end()));
        EXPECT_EQ(std::adjacent_find(columns.begin(), columns.end()), columns.end());
    }
}

TEST(ColumnMultiples, VisibleRangeCoversTheColumnsOnly) {
    PageGeometry g;
    g.left = 100;
    g.timeScale = 10.0;
    g.xMin = 50.0;                                                                 // column 100 is 50 s
    const quendra::MultipleRange r = quendra::visibleMultiples(5.0, g, 100, 200);  // 50 .. 60 s
    EXPECT_LE(r.first, 10.0);
    EXPECT_GE(r.last, 12.0);
    EXPECT_GE(r.first, 9.0);
    EXPECT_LE(r.last, 13.0);
    g.timeScale = 0.0;
    const quendra::MultipleRange none = quendra::visibleMultiples(5.0, g, 100, 200);
    EXPECT_GT(none.first, none.last);
}

}  // namespace
