// The fast drawing (reduced signal line, cycles passed over) against drawing every segment.
#include "graph/pixel_path.h"
#include "graph/signal_graph.h"
#include "graph/valve_graph.h"
#include "graph_fixture.h"
#include "reference_drawing.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

using namespace quendra;
using namespace quendra::test;

namespace {

// Colour numbers carry blue in the highest byte and red in the lowest.
constexpr std::uint32_t kBlue = 0xFF0000;

struct SignalCase {
    const char* name;
    int points;
    double xMin, xMax, yMin, yMax;
    double damping;
    double timeSpan;  // the points spread evenly over 0 .. timeSpan seconds
    // Gives the signal in volts for a point's index; the generator is passed in for shapes that
    // need random numbers.
    std::function<double(int, std::mt19937&)> value;
};

double uniform(std::mt19937& rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

GraphedRecord signalRecord(const SignalCase& c) {
    GraphedRecord r = recordWithAxes(c.xMin, c.xMax, c.yMin, c.yMax);
    r.DampingFactor = c.damping;
    // Factor and gain add up to 1, so a constant signal passes through the filter unchanged.
    r.DampingGain = 1.0 - c.damping;
    r.ZeroLine = 0.002;
    // The fixed seed gives the same points in every run, so a differing pixel can be reproduced.
    std::mt19937 rng(12345);
    for (int i = 0; i < c.points; ++i)
        r.Points.append(c.points > 1 ? c.timeSpan * i / (c.points - 1) : 0.0, c.value(i, rng));
    return r;
}

}  // namespace

TEST(ReducedSignalLine, DrawsExactlyThePixelsOfEverySegment) {
    const auto random = [](int, std::mt19937& rng) { return uniform(rng, -0.01, 0.11); };
    const auto smooth = [](int i, std::mt19937&) {
        return 0.05 + 0.04 * std::sin(i * 0.0007) + 0.001 * std::sin(i * 0.05);
    };
    const auto steps = [](int i, std::mt19937&) { return (i / 997) % 2 ? 0.09 : 0.01; };
    const auto huge = [](int i, std::mt19937& rng) { return (i % 3 ? 1.0 : -1.0) * uniform(rng, 0.0, 1e6); };
    // The cases range from few points to many per column: 200000 points on 485 columns are about
    // 412 each, whereas 40 points leave long segments. The others add clipping at the box,
    // reversed axes, damping, and two points only 0.01 s × 4.85 = 0.05 pixels apart.
    const SignalCase cases[] = {
        {"random 1k", 1000, 0, 100, 0, 0.1, 0.0, 100, random},
        {"random 200k", 200000, 0, 100, 0, 0.1, 0.0, 100, random},
        {"smooth 100k", 100000, 0, 100, 0, 0.1, 0.0, 100, smooth},
        {"steps 50k", 50000, 0, 100, 0, 0.1, 0.0, 100, steps},
        {"sparse 40", 40, 0, 100, 0, 0.1, 0.0, 100, random},
        {"clipped: far values, times past the axis", 30000, 0, 100, 0, 0.1, 0.0, 1000, huge},
        {"reversed axes", 60000, 100, 0, 0.1, 0, 0.0, 100, random},
        {"damping on", 80000, 0, 100, 0, 0.1, 0.97, 100, random},
        {"axis starting late", 80000, 60, 70, -0.05, 0.05, 0.5, 100, smooth},
        {"one point", 1, 0, 100, 0, 0.1, 0.0, 100, random},
        {"two points on one pixel", 2, 0, 100, 0, 0.1, 0.0, 0.01, [](int, std::mt19937&) { return 0.05; }},
        {"flat 10k", 10000, 0, 100, 0, 0.1, 0.0, 100, [](int, std::mt19937&) { return 0.05; }},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        GraphedRecord fast = signalRecord(c);
        // Copied before anything is drawn, because drawSignalLine changes the filter state in the
        // record it is given. Both drawings thus start from the same state.
        const GraphedRecord slow = fast;
        QImage reduced = blankCanvas(kBoxWidth, kBoxHeight);
        QImage every = blankCanvas(kBoxWidth, kBoxHeight);
        drawSignalLine(reduced, fast, fast, kBlue);
        referenceSignalLine(every, slow, kBlue);
        EXPECT_EQ(differingPixels(reduced, every), 0);
        // Two empty pictures would also agree, so the line must have left pixels. A single point
        // has no segment and is exempt.
        if (c.points > 1) {
            EXPECT_GT(differingPixels(reduced, blankCanvas(kBoxWidth, kBoxHeight)), 0) << "nothing drawn";
        }
    }
}

TEST(ReducedSignalLine, LeavesTheFilterAndTheLiveLineAtTheLastPoint) {
    GraphedRecord r = recordWithAxes(0, 100, 0, 0.1);
    r.DampingFactor = 0.5;
    r.DampingGain = 0.5;
    r.Points.assign({0, 10, 20}, {0.02, 0.06, 0.02});
    QImage canvas = blankCanvas(kBoxWidth, kBoxHeight);
    drawSignalLine(canvas, r, r, kBlue);
    // 0.02 → 0.04 → 0.03: the first point restarts the filter at itself.
    EXPECT_DOUBLE_EQ(r.DampedValue, 0.03);
    // The live line goes on from here, so the position is kept in unrounded pixels: 485 / 100 =
    // 4.85 per second gives 97, and 164 / 0.1 = 1640 per volt gives 49.2, counted upwards from
    // zero. The value is the damped 0.03 V and not the 0.02 V of the last point.
    EXPECT_DOUBLE_EQ(r.LastPointX, 20 * 4.85);
    EXPECT_DOUBLE_EQ(r.LastPointY, 0.03 * 1640);
}

namespace {

// One step program: times and values are parallel lists, and current selects whether they go into
// the current fields or the pump fields of the record.
struct ProgramCase {
    const char* name;
    double xMin, xMax, cycleTime;
    std::vector<double> times, values;
    bool current;
};

}  // namespace

TEST(ProgramLines, PassingOverCyclesDrawsThePixelsOfEveryCycle) {
    // The cycle lengths lie on both sides of a pixel. At 0.01 s on a 300 s axis a cycle covers
    // about 0.016 pixels, so some 60 of them share a column; at 30 s on 100 s it covers about 145
    // pixels.
    const ProgramCase cases[] = {
        {"pump, three cycles", 0, 100, 30, {10, 15, 30, 30}, {50, -20, 0, 0}, false},
        {"pump, sub-pixel cycles", 0, 300, 0.01, {0.004, 0.01}, {100, -60}, false},
        {"pump, cycles of a few pixels", 0, 1000, 3.3, {1, 2, 3.3}, {80, 0, -80}, false},
        {"pump, axis starting late", 250, 300, 7, {2, 7}, {90, 10}, false},
        {"pump, mirrored axis", 120, 20, 3, {1, 3}, {70, -70}, false},
        {"pump, step beyond the cycle and a negative duration", 0, 200, 20, {5, -3, 50}, {100, -100, 40}, false},
        {"pump, a bare value ending before a short cycle end", 0, 100, 30, {10, 10}, {50, 0}, false},
        {"current", 0, 1000, 60, {20, 40, 60}, {0.1, -0.05, 0}, true},
        {"current, sub-pixel cycles", 0, 100, 0.002, {0.001, 0.002}, {1.5, -1.5}, true},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        GraphedRecord r = recordWithAxes(c.xMin, c.xMax, 0, 0.1);
        r.CycleTime = c.cycleTime;
        const auto count = static_cast<std::int32_t>(c.times.size());
        if (c.current) {
            r.CurrentStepTimes = c.times;
            r.CurrentSteps = c.values;
            r.CurrentStepCount = count;
        } else {
            r.PumpStepTimes = c.times;
            r.PumpStepSpeeds = c.values;
            r.PumpStepCount = count;
        }
        QImage fast = blankCanvas(kBoxWidth, kBoxHeight);
        QImage every = blankCanvas(kBoxWidth, kBoxHeight);
        if (c.current) {
            drawCurrentLine(fast, r, r, 0x00FF00);
        } else {
            drawPumpLine(fast, r, r, 0x00FF00);
        }
        // The reference draws each cycle from the same record, so the shortcut may leave out only
        // what adds no pixel.
        referenceStepLine(every, r, c.current, 0x00FF00);
        EXPECT_EQ(differingPixels(fast, every), 0);
        EXPECT_GT(differingPixels(fast, blankCanvas(kBoxWidth, kBoxHeight)), 0) << "nothing drawn";
    }
}

TEST(ProgramLines, ValveLinesDrawThePixelsOfEveryCycle) {
    struct ValveCase {
        const char* name;
        double xMin, xMax, cycleTime;
        std::vector<double> v1, v2;
    };
    const ValveCase cases[] = {
        {"two valves, two cycles", 0, 100, 60, {10, 20}, {0, 5, 5, 5, 5, 5, 5, 5}},
        {"sub-pixel cycles", 0, 500, 0.05, {0.01, 0.02}, {0, 0.04}},
        {"axis starting late", 1000, 1100, 45, {30, 10}, {0}},
        {"mirrored axis", 100, 0.5, 7, {1, 1, 1}, {6.5}},
        {"toggles past the cycle end", 0, 100, 10, {4, 4, 4, 4}, {-2, 5}},
    };
    for (const ValveCase& c : cases) {
        SCOPED_TRACE(c.name);
        GraphedRecord r = recordWithAxes(c.xMin, c.xMax, 0, 0.1, kBoxWidth, 30);
        r.CycleTime = c.cycleTime;
        r.ValveUsed[0] = r.ValveUsed[1] = true;
        r.ValveLineTop[0] = 48;
        r.ValveLineTop[1] = 62;
        for (int v = 0; v < 2; ++v) {
            const std::vector<double>& list = v == 0 ? c.v1 : c.v2;
            // The list is filled with zeros to its full length and the case's entries are copied
            // to the front, so the entries behind them are defined.
            r.ValveGraph[v].assign(kValveGraphEntries, 0.0);
            std::copy(list.begin(), list.end(), r.ValveGraph[v].begin());
        }
        QImage fast = blankCanvas(kBoxWidth, 30);
        QImage every = blankCanvas(kBoxWidth, 30);
        drawValveLines(fast, r, r, 0);
        referenceValveLines(every, r, 0);
        EXPECT_EQ(differingPixels(fast, every), 0);
    }
}

TEST(ProgramLines, CycleLinesFallOnTheColumnsOfEveryMark) {
    struct MarkCase {
        const char* name;
        double xMin, xMax, cycleTime;
    };
    const MarkCase cases[] = {
        {"default axis", 0, 100, 30},
        {"one mark past the end", 0, 90, 30},
        {"dense", 0, 1000, 0.01},
        {"a few pixels apart", 0, 1000, 1.7},
        {"axis starting late", 250, 300, 7},
        {"mirrored", 100, 0, 9},
        {"end before the first cycle", 0, 10, 30},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        GraphedRecord r = recordWithAxes(c.xMin, c.xMax, 0, 0.1);
        r.CycleTime = c.cycleTime;
        QImage fast = blankCanvas(kBoxWidth, kBoxHeight);
        QImage every = blankCanvas(kBoxWidth, kBoxHeight);
        // There is no check for an empty picture here, since an axis that ends before the first
        // cycle does may have no mark to show.
        drawCycleLines(fast, r, r);
        referenceCycleLines(every, r);
        EXPECT_EQ(differingPixels(fast, every), 0);
    }
}

TEST(ProgramLines, AHugeNumberOfCyclesIsDrawnWithoutWalkingThemAll) {
    // 1e8 cycles of 0.01 s on a 1e6 s axis: the line is a band from top to bottom over the whole
    // box, drawn at once.
    GraphedRecord r = recordWithAxes(0, 1e6, 0, 0.1);
    r.CycleTime = 0.01;
    r.PumpStepTimes = {0.005, 0.01};
    r.PumpStepSpeeds = {100, -100};
    r.PumpStepCount = 2;
    QImage canvas = blankCanvas(kBoxWidth, kBoxHeight);
    drawCycleLines(canvas, r, r);
    drawPumpLine(canvas, r, r, 0);
    // The first two columns, one near the middle and the last one, each tested in the top and
    // bottom rows, which speeds of 100 and -100 have to reach.
    for (int x : {0, 1, 240, 484}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(canvas.pixel(x, 0), qRgb(0, 0, 0));
        EXPECT_EQ(canvas.pixel(x, kBoxHeight - 1), qRgb(0, 0, 0));
    }
}

TEST(CycleCounts, BoundsFollowTheProducts) {
    // The largest n for which n × 30 is not beyond the end: 90 fits into 100, 120 doesn't. A
    // negative end gives -1, as not even cycle 0 starts by then.
    EXPECT_EQ(lastCycleStartingBy(100, 30), 3);
    EXPECT_EQ(lastCycleStartingBy(90, 30), 3);  // a cycle starting exactly at the end is drawn
    EXPECT_EQ(lastCycleStartingBy(0, 30), 0);
    EXPECT_EQ(lastCycleStartingBy(-1, 30), -1);
    EXPECT_EQ(lastCycleStartingBy(0.3, 0.1), 2);  // 3 × 0.1 = 0.30000000000000004 > 0.3
    // The smallest n, at least 1, whose end n × 30 reaches the time: 90 falls short of 100, so it
    // is 4. Times before the first cycle end, negative ones included, give 1.
    EXPECT_EQ(firstCycleEndReaching(100, 30), 4);
    EXPECT_EQ(firstCycleEndReaching(90, 30), 3);
    EXPECT_EQ(firstCycleEndReaching(10, 30), 1);
    EXPECT_EQ(firstCycleEndReaching(-5, 30), 1);
    // The quotient is far too large for a double, let alone an integer, so the result is held at
    // 1e15.
    EXPECT_EQ(firstCycleEndReaching(1e300, 1e-300), static_cast<std::int64_t>(1e15));
}

TEST(PixelRounding, SameAsHalvesToEven) {
    // Halves go to the even neighbour: 0.5 to 0, 1.5 and 2.5 to 2. The value just below 0.5
    // catches rounding by adding 0.5, where the sum itself would round up to 1.
    for (double p : {0.0, 0.5, 1.5, 2.5, -0.5, -1.5, -2.5, 2.4999999999999996, 123.5, 9999.5, -9999.5, 10000.0,
                     -10000.0, 0.49999999999999994, 4.85 * 33, 1e9 + 0.5}) {
        EXPECT_EQ(roundPixel(p), roundToInt(p)) << p;
    }
}
