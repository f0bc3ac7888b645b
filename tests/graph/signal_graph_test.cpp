#include "graph/signal_graph.h"

#include "graph/pixel_path.h"
#include "graph_fixture.h"
#include "reference_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quendra;
using namespace quendra::test;

namespace {

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kGreyPixel = qRgb(128, 128, 128);
const QRgb kBluePixel = qRgb(0, 0, 255);

/// Rows of column x (inside the border) that hold the colour.
std::vector<int> rowsWith(const QImage& image, int x, QRgb color) {
    std::vector<int> rows;
    for (int y = 1; y < image.height() - 1; ++y)
        if (image.pixel(x, y) == color) rows.push_back(y);
    return rows;
}

}  // namespace

TEST(Damping, FactorForEachUnit) {
    struct Case {
        double value;
        int unit;
        double period;
        double factor;
    };
    const Case cases[] = {
        {0, 0, 0.1, 0.0},
        {50, 0, 0.1, 0.5},
        {150, 0, 0.1, 1.0},  // clamped to 1
        {-20, 0, 0.1, 0.0},
        {200, 1, 0.1, std::exp(-0.5)},  // 200 ms at 100 ms
        {0, 1, 0.1, 0.0},
        {-5, 2, 0.1, 0.0},
        {2, 2, 1.0, std::exp(-0.5)},
        {0.3, -1, 0.1, 0.3},  // no unit selected: the value itself
        {7, 5, 0.1, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " unit " << c.unit);
        EXPECT_DOUBLE_EQ(dampingFactor(c.value, c.unit, c.period), c.factor);
    }
    EXPECT_EQ(dampingFactor(std::nan(""), 0, 0.1), 0.0);
}

TEST(Grid, StepsAndWhichLinesAreDrawn) {
    // −50..50 mV: step 10 mV, i from −5 to 5; the solid zero line in the middle; 50 mV falls on
    // y = 0 and is left out, −50 mV on y = height (below the box, still listed).
    const auto symmetric = gridLines(-0.05, 0.05, 1640, 164);
    ASSERT_EQ(symmetric.size(), 10u);
    EXPECT_EQ(symmetric.front().y, 164);
    EXPECT_EQ(symmetric.back().y, 16);
    for (const GridLine& g : symmetric) EXPECT_EQ(g.solid, g.y == 82) << g.y;

    // 0..100 mV: step 10 mV, the solid zero line on y = height.
    const auto positive = gridLines(0.0, 0.1, 1640, 164);
    ASSERT_EQ(positive.size(), 10u);
    EXPECT_TRUE(positive.front().solid);
    EXPECT_EQ(positive.front().y, 164);

    // 0..30 mV: s = 30 after scaling, step 2 mV, i from 0 to 15, the last on y = 0.
    const auto narrow = gridLines(0.0, 0.03, 164 / 0.03, 164);
    ASSERT_EQ(narrow.size(), 15u);
    EXPECT_EQ(narrow[1].y, 164 - roundToInt(0.002 * 164 / 0.03));

    // 0..5 V: s = 50 → step 0.5 V, eleven lines but the last on y = 0.
    EXPECT_EQ(gridLines(0.0, 5.0, 164 / 5.0, 164).size(), 10u);

    // A mirrored axis steps downwards and still draws its lines.
    const auto mirrored = gridLines(0.1, 0.0, -1640, 164);
    ASSERT_EQ(mirrored.size(), 10u);
    EXPECT_EQ(mirrored.front().y, 164);
    EXPECT_EQ(mirrored.back().y, 16);  // the zero line falls on y = 0 at the top
}

TEST(Grid, AxesBeyondADoubleDrawNoGrid) {
    EXPECT_TRUE(gridLines(0.0, HUGE_VAL, 0.0, 164).empty());
    EXPECT_TRUE(gridLines(-1e308, 1e308, 1e-306, 164).empty());      // the span overflows
    EXPECT_TRUE(gridLines(1e20, 1e20 + 1e6, 1.64e-4, 164).empty());  // 1e15 lines below the box
}

TEST(ZeroLabel, ShownOnlyWhenTheAxisSpansZero) {
    GraphedRecord r = recordWithAxes(0, 100, -0.05, 0.05);
    EXPECT_TRUE(zeroLabelVisible(r));
    EXPECT_EQ(zeroLabelTop(r, r, 224), 82 + 224 - 6);
    r = recordWithAxes(0, 100, 0, 0.1);
    EXPECT_FALSE(zeroLabelVisible(r));  // the product of the bounds is 0
}

TEST(SignalGraph, BackgroundBorderCycleLinesAndZeroLine) {
    GraphedRecord r = recordWithAxes(0, 100, -0.05, 0.05);
    SignalGraphOptions options;
    options.colors.Bkg = 0x00FFFF;  // yellow
    QImage canvas = blankCanvas(kBoxWidth, kBoxHeight);
    drawSignalGraph(canvas, r, r, options);
    const QRgb yellow = qRgb(255, 255, 0);
    EXPECT_EQ(canvas.pixel(0, 50), kBlack);
    EXPECT_EQ(canvas.pixel(kBoxWidth - 1, 50), kBlack);
    EXPECT_EQ(canvas.pixel(50, 0), kBlack);
    EXPECT_EQ(canvas.pixel(50, kBoxHeight - 1), kBlack);
    EXPECT_EQ(canvas.pixel(3, 3), yellow);
    // The zero line is solid: every pixel of row 82 between the cycle lines is grey.
    for (int x = 1; x < 140; ++x) EXPECT_EQ(canvas.pixel(x, 82), kGreyPixel) << x;
    // Dotted grid rows and dotted cycle columns (30, 60, 90 s and the mark at 120 s, outside).
    const int row = 164 - roundToInt(0.06 * 1640);  // the 10 mV line
    int grey = 0;
    for (int x = 1; x < 140; ++x) grey += canvas.pixel(x, row) == kGreyPixel;
    EXPECT_GT(grey, 20);
    EXPECT_LT(grey, 120);
    for (double t : {30.0, 60.0, 90.0}) {
        const int x = roundToInt(t * 4.85);
        EXPECT_FALSE(rowsWith(canvas, x, kGreyPixel).empty()) << t;
        EXPECT_TRUE(rowsWith(canvas, x + 1, kGreyPixel).size() < 20) << t;
    }
}

TEST(SignalGraph, NoPositiveCycleTimeStepsByTheFallback) {
    GraphedRecord r = recordWithAxes(0, 100, 0, 0.1);
    r.CycleTime = 0.0;
    QImage canvas = blankCanvas(kBoxWidth, kBoxHeight);
    drawCycleLines(canvas, r, r);
    EXPECT_FALSE(rowsWith(canvas, roundToInt(30 * 4.85), kGreyPixel).empty());
    EXPECT_FALSE(rowsWith(canvas, roundToInt(90 * 4.85), kGreyPixel).empty());
}

TEST(SignalGraph, PumpLevelsAndCurrentLevels) {
    GraphedRecord r = recordWithAxes(0, 100, 0, 0.1);
    r.CycleTime = 30;
    r.PumpStepTimes = {10, 30, 30};
    r.PumpStepSpeeds = {100, -50, 0};
    r.PumpStepCount = 3;
    r.CurrentStepTimes = {20, 30};
    r.CurrentSteps = {1.0, 0.0};
    r.CurrentStepCount = 2;
    QImage pump = blankCanvas(kBoxWidth, kBoxHeight);
    drawPumpLine(pump, r, r, 0);
    // Speed 100 on the top edge, −50 three quarters down (round(164 × 0.75) = 123).
    EXPECT_EQ(pump.pixel(roundToInt(5 * 4.85), 0), kBlack);
    EXPECT_EQ(pump.pixel(roundToInt(20 * 4.85), 123), kBlack);
    EXPECT_EQ(pump.pixel(roundToInt(35 * 4.85), 0), kBlack);  // the next cycle
    // The jump at 10 s joins the two levels.
    EXPECT_EQ(rowsWith(pump, roundToInt(10 * 4.85), kBlack).size(), 123u);

    QImage current = blankCanvas(kBoxWidth, kBoxHeight);
    drawCurrentLine(current, r, r, 0);
    // A stored 1 (typed 1000) on a −2..2 axis: 164 − round(3 × 41) = 41.
    EXPECT_EQ(current.pixel(roundToInt(5 * 4.85), 41), kBlack);
    EXPECT_EQ(current.pixel(roundToInt(25 * 4.85), 82), kBlack);
}

TEST(SignalGraph, PumpAndCurrentOnlyWhenShown) {
    GraphedRecord r = recordWithAxes(0, 100, 0, 0.1);
    r.PumpStepTimes = {30, 30};
    r.PumpStepSpeeds = {100, 0};
    r.PumpStepCount = 2;
    SignalGraphOptions options;
    options.colors.PumpLine = 0x0000FF;  // red
    QImage hidden = blankCanvas(kBoxWidth, kBoxHeight);
    drawSignalGraph(hidden, r, r, options);
    EXPECT_NE(hidden.pixel(100, 0), qRgb(255, 0, 0));
    options.showPump = true;
    QImage shown = blankCanvas(kBoxWidth, kBoxHeight);
    drawSignalGraph(shown, r, r, options);
    EXPECT_EQ(shown.pixel(100, 0), qRgb(255, 0, 0));
}

TEST(SignalGraph, FarPointsAreClippedToTenThousandPixels) {
    // A point 10 hours after the start on a 0..100 s axis: drawn towards x = 10000.
    GraphedRecord r = recordWithAxes(0, 100, 0, 0.1);
    r.Points.assign({0, 36000}, {0.0, 0.1});
    QImage canvas = blankCanvas(kBoxWidth, kBoxHeight);
    drawSignalLine(canvas, r, r, 0xFF0000);
    EXPECT_DOUBLE_EQ(r.LastPointX, 10000.0);
    // The segment from (0, 164) to (10000, 0) crosses x = 100 at y ≈ 162.4.
    EXPECT_EQ(rowsWith(canvas, 100, kBluePixel), std::vector<int>{162});
}

TEST(LiveLine, SegmentsMatchTheRedrawOfTheSamePoints) {
    GraphedRecord live = recordWithAxes(0, 100, 0, 0.1);
    live.DampingFactor = 0.8;
    live.DampingGain = 1.0 - 0.8;
    live.ZeroLine = 0.01;
    const std::vector<double> values = {0.05, 0.09, 0.02, 0.07, 0.04, 0.08, 0.03};
    QImage liveCanvas = blankCanvas(kBoxWidth, kBoxHeight);
    for (std::size_t i = 0; i < values.size(); ++i) {
        live.Points.append(10.0 * i, values[i]);
        drawLivePoint(liveCanvas, live, live, 0xFF0000, 10.0 * i, values[i] - live.ZeroLine, i == 0);
    }
    GraphedRecord redrawn = live;
    QImage redrawCanvas = blankCanvas(kBoxWidth, kBoxHeight);
    drawSignalLine(redrawCanvas, redrawn, redrawn, 0xFF0000);
    EXPECT_EQ(differingPixels(liveCanvas, redrawCanvas), 0);
    EXPECT_DOUBLE_EQ(live.DampedValue, redrawn.DampedValue);
    EXPECT_DOUBLE_EQ(live.LastPointX, redrawn.LastPointX);
    EXPECT_DOUBLE_EQ(live.LastPointY, redrawn.LastPointY);
}

// Missing points break the line, live and redrawn alike: nothing is drawn across the time nobody
// measured, and the line after the gap starts afresh (its damping too).
TEST(LiveLine, MissingPointsLeaveABreak) {
    GraphedRecord live = recordWithAxes(0, 100, 0, 0.1);
    live.DampingFactor = 0.5;
    live.DampingGain = 0.5;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> values = {0.05, 0.09, nan, nan, 0.07, 0.04, nan, 0.08, 0.03};
    QImage liveCanvas = blankCanvas(kBoxWidth, kBoxHeight);
    for (std::size_t i = 0; i < values.size(); ++i) {
        live.Points.append(10.0 * i, values[i]);
        drawLivePoint(liveCanvas, live, live, 0xFF0000, 10.0 * i, values[i], i == 0);
    }
    GraphedRecord redrawn = live;
    QImage redrawCanvas = blankCanvas(kBoxWidth, kBoxHeight);
    drawSignalLine(redrawCanvas, redrawn, redrawn, 0xFF0000);
    EXPECT_EQ(differingPixels(liveCanvas, redrawCanvas), 0);
    EXPECT_DOUBLE_EQ(live.LastPointY, redrawn.LastPointY);
    // 4.85 pixels a second: lines over x = 0..48, 194..242 and 340..388, nothing between them.
    const auto drawn = [](int x) { return (x >= 2 && x <= 46) || (x >= 196 && x <= 240) || (x >= 342 && x <= 386); };
    const auto gap = [](int x) { return (x >= 50 && x <= 192) || (x >= 244 && x <= 338); };
    for (int x = 1; x < 400; ++x) {
        if (drawn(x)) EXPECT_FALSE(rowsWith(redrawCanvas, x, kBluePixel).empty()) << x;
        if (gap(x)) EXPECT_TRUE(rowsWith(redrawCanvas, x, kBluePixel).empty()) << x;
    }
}

TEST(LiveLine, RedrawThenLiveContinuesWithoutAStraySegment) {
    // Points on a 0..100 s axis, then the axis becomes 0..50 s: after the redraw the next live
    // segment starts at the redrawn last point.
    GraphedRecord r = recordWithAxes(0, 100, 0, 0.1);
    for (int i = 0; i < 5; ++i) r.Points.append(10.0 * i, 0.05);
    r.LastPointX = 40 * 4.85;  // where the live line ended on the old scale
    r.LastPointY = 0.05 * 1640;
    GraphedRecord rescaled = recordWithAxes(0, 50, 0, 0.1);
    rescaled.Points.assign(r.Points.times(), r.Points.values());
    rescaled.LastPointX = r.LastPointX;
    rescaled.LastPointY = r.LastPointY;
    QImage canvas = blankCanvas(kBoxWidth, kBoxHeight);
    drawSignalLine(canvas, rescaled, rescaled, 0xFF0000);
    EXPECT_DOUBLE_EQ(rescaled.LastPointX, 40 * 9.7);
    drawLivePoint(canvas, rescaled, rescaled, 0xFF0000, 50, 0.05, false);
    // Only the row of the flat line is blue: no segment from the old position.
    for (int x = 1; x < kBoxWidth - 1; ++x)
        for (int y : rowsWith(canvas, x, kBluePixel)) EXPECT_EQ(y, 164 - 82) << x;
}

TEST(PeakMarks, ColourStandsApartFromBackgroundAndSignal) {
    // (background, signal line) as an operator may choose them, 0x00BBGGRR.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0xFFFFFF, 0xFF0000},  // the defaults: white and blue
        {0xFFFFFF, 0x0000FF},  // a red signal line
        {0x0000FF, 0xFF0000},  // a red background
        {0x000000, 0xFFFFFF},  // black and white
        {0x808080, 0x000000},  // grey and black
        {0x0000FF, 0xFF00FF},  // red and magenta
    };
    for (const auto& [bkg, signal] : cases) {
        GraphColors colors;
        colors.Bkg = bkg;
        colors.SignalLine = signal;
        const QColor mark = colorFromValue(peakMarkColor(colors));
        SCOPED_TRACE(testing::Message() << std::hex << bkg << " " << signal << " gives " << mark.name().toStdString());
        for (std::uint32_t other : {bkg, signal}) {
            const QColor c = colorFromValue(other);
            EXPECT_GE(
                std::abs(mark.red() - c.red()) + std::abs(mark.green() - c.green()) + std::abs(mark.blue() - c.blue()),
                200);
        }
    }
    EXPECT_EQ(peakMarkColor(GraphColors{}), 0x0000FFu);  // red on the default colours
}
