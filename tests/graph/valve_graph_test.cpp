#include "graph/valve_graph.h"

#include "graph_fixture.h"
#include "measurement/valve_program.h"

#include <gtest/gtest.h>

using namespace quendra;
using namespace quendra::test;

namespace {

const QRgb kBlack = qRgb(0, 0, 0);

int xAt(double t) { return roundToInt(t * 485.0 / 60.0); }

}  // namespace

TEST(ValveGraphLayout, RowsDecideTheHeights) {
    // Two valve rows (r = 76) in a frame 372 high: valve graph 30 high, signal graph below it.
    const GraphAreaLayout shown = graphAreaLayout(true, 76, 372);
    EXPECT_TRUE(shown.valvesShown);
    EXPECT_EQ(shown.valveHeight, 30);
    EXPECT_EQ(shown.signalTop, 84);
    EXPECT_EQ(shown.signalHeight, 308);
    EXPECT_EQ(shown.maxLabelTop, 80);

    const GraphAreaLayout hidden = graphAreaLayout(false, 76, 372);
    EXPECT_FALSE(hidden.valvesShown);
    EXPECT_EQ(hidden.signalTop, 48);
    EXPECT_EQ(hidden.signalHeight, 344);
    EXPECT_EQ(hidden.maxLabelTop, 44);

    EXPECT_EQ(graphAreaLayout(true, 48 + 12 * 14, 100).signalHeight, 1);  // a tiny window
}

TEST(ValveGraph, WorkedExampleRowsAndToggles) {
    GraphedRecord r = recordWithAxes(0, 60, 0, 0.1, 485, 30);
    r.CycleTime = 60;
    const int rowEnd = compileValveProgram({"V1=10,20,SA", "V2=0,5,3*(5,5)"}, r);
    ASSERT_EQ(rowEnd, 76);
    const GraphAreaLayout layout = graphAreaLayout(true, rowEnd, 372);
    ASSERT_EQ(layout.valveHeight, 30);

    GraphColors colors;
    QImage canvas(485, layout.valveHeight, QImage::Format_RGB32);
    drawValveGraph(canvas, r, r, colors);
    // V1 in row 0: closed at y 13, open at y 5 from 10 s to 30 s.
    EXPECT_EQ(canvas.pixel(xAt(5), 13), kBlack);
    EXPECT_EQ(canvas.pixel(xAt(20), 5), kBlack);
    EXPECT_NE(canvas.pixel(xAt(20), 13), kBlack);
    EXPECT_EQ(canvas.pixel(xAt(45), 13), kBlack);
    // V2 in row 1: open (y 19) from 0 s, closed (y 27) from 5 s, open again from 10 s, ..., closed
    // from 35 s to the cycle end.
    EXPECT_EQ(canvas.pixel(xAt(2.5), 19), kBlack);
    EXPECT_EQ(canvas.pixel(xAt(7.5), 27), kBlack);
    EXPECT_EQ(canvas.pixel(xAt(12.5), 19), kBlack);
    EXPECT_EQ(canvas.pixel(xAt(32.5), 19), kBlack);
    EXPECT_EQ(canvas.pixel(xAt(50), 27), kBlack);
    EXPECT_NE(canvas.pixel(xAt(50), 19), kBlack);
    // Each toggle is a vertical step of 8 pixels.
    for (int y = 19; y <= 27; ++y) EXPECT_EQ(canvas.pixel(xAt(5), y), kBlack) << y;
    // Base lines in light grey where no valve line lies on them; the border is black.
    EXPECT_EQ(canvas.pixel(xAt(20), 13), qRgb(212, 212, 212));
    EXPECT_EQ(canvas.pixel(0, 10), kBlack);
    EXPECT_EQ(canvas.pixel(484, 29), kBlack);
}

TEST(ValveGraph, ColoursAndHiddenRows) {
    GraphedRecord r = recordWithAxes(0, 60, 0, 0.1, 485, 30);
    r.CycleTime = 60;
    compileValveProgram({"V3=SA"}, r);  // open the whole cycle
    GraphColors colors;
    colors.ValveLine = 0x0000FF;  // red
    colors.ValveBkg = 0x00FF00;   // green
    QImage canvas(485, 16, QImage::Format_RGB32);
    drawValveGraph(canvas, r, r, colors);
    EXPECT_EQ(canvas.pixel(100, 5), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(100, 9), qRgb(0, 255, 0));

    hideValveRows(r);
    for (int v = 0; v < kValveCount; ++v) {
        EXPECT_FALSE(r.ValveUsed[v]);
        EXPECT_EQ(r.ValveLineTop[v], 48);
    }
    EXPECT_EQ(r.StopValves, 1u << 2);  // the tables stay in force
}
