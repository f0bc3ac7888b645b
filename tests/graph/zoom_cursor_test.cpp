/*
 * Checks how pixels are read back as axis values, which dragged rectangles count as a zoom, which
 * point the cursor picks, and that inverted marks can be removed again. The axis and cursor tests
 * start from one example record and pass it for both record arguments. The inversion test needs no
 * record: it compares a patterned image before and after drawing.
 */
#include "graph/zoom_cursor.h"

#include "graph_fixture.h"
#include "reference_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace quendra;
using namespace quendra::test;

namespace {

/// The setting of the zoom example: a 400 x 164 box, 0..100 s (3 decimals), 0..100 mV (3).
GraphedRecord zoomExample() {
    // These axes give 4 pixels per second and 1640 pixels per volt, the scales behind the numbers
    // expected below.
    GraphedRecord r = recordWithAxes(0, 100, 0, 0.1, 400, 164);
    r.TimeDecimals = 3;
    r.SignalDecimals = 3;
    return r;
}

QImage busyCanvas() {
    QImage image(60, 40, QImage::Format_RGB32);
    // Red and green together make every pixel unique, so one restored with a neighbour's value
    // would be noticed. Only x * y can exceed 255 and needs the modulo.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 6, (x * y) % 256));
    return image;
}

}  // namespace

TEST(Zoom, WorkedExample) {
    GraphedRecord r = zoomExample();
    EXPECT_EQ(readout(timeAtPixel(r, r, 100), r.TimeDecimals + 1, "s"), "25.0000 s");
    // Rows count from the top: (164 - 20) / 1640 = 0.087805 V.
    EXPECT_EQ(readout(signalAtPixel(r, r, 20, 164), r.SignalDecimals, "mV"), "87.805 mV");
    r.ZoomRect = {100, 20, 200, 80};
    const std::optional<ZoomTexts> zoom = zoomTexts(r, r, 200, 80, 164);
    // ASSERT stops the test here, because dereferencing an empty optional is undefined.
    ASSERT_TRUE(zoom);
    const ZoomTexts& texts = *zoom;
    EXPECT_EQ(texts.xMin, "25.000");
    EXPECT_EQ(texts.xMax, "50.000");
    EXPECT_EQ(texts.yMax, "87.805");
    // The lower edge gives the minimum: (164 - 80) / 1640 = 0.051220 V.
    EXPECT_EQ(texts.yMin, "51.220");
}

TEST(Zoom, AnAxisWithoutAScaleGivesNoZoom) {
    // Equal bounds from the very first scaling leave a scale of 0; nothing may read through it.
    struct Case {
        const char* what;
        double GraphedRecord::*field;
        double value;
    } cases[] = {
        {"time scale 0", &GraphedRecord::XScale, 0.0},
        {"signal scale 0", &GraphedRecord::YScale, 0.0},
        {"infinite time scale", &GraphedRecord::XScale, HUGE_VAL},
        {"signal scale NaN", &GraphedRecord::YScale, NAN},
        {"time unit factor 0", &GraphedRecord::XUnitFactor, 0.0},
    };
    // Shows that the unchanged record is readable, so each failure below comes from the one field
    // replaced.
    EXPECT_TRUE(axesReadable(zoomExample(), zoomExample()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphedRecord r = zoomExample();
        r.*c.field = c.value;
        r.ZoomRect = {100, 20, 200, 80};
        EXPECT_FALSE(axesReadable(r, r));
        EXPECT_FALSE(zoomTexts(r, r, 200, 80, 164));
    }
    // Scales so small that a corner lies beyond the range of a double.
    GraphedRecord tiny = zoomExample();
    // The scale itself is finite and positive, but 100 / 1e-308 overflows to infinity.
    tiny.XScale = 1e-308;
    tiny.ZoomRect = {100, 20, 200, 80};
    EXPECT_FALSE(zoomTexts(tiny, tiny, 200, 80, 164));
}

TEST(Zoom, ReadoutIsTheAxisAsDrawn) {
    // The zero offset shifts the drawn line, not the axis: the read-out is the axis value.
    GraphedRecord r = zoomExample();
    r.ZeroLine = 0.01;
    // Row 82 is 82 / 1640 = 0.05 V; applying the offset would shift this by 10 mV.
    EXPECT_EQ(formatFixedQ(signalAtPixel(r, r, 82, 164), 3), "50.000");
}

TEST(Zoom, OnlyARectangleDraggedRightAndDownZooms) {
    EXPECT_TRUE(isZoomRectangle({100, 20, 101, 21}));
    EXPECT_FALSE(isZoomRectangle({100, 20, 100, 80}));  // not moved sideways
    EXPECT_FALSE(isZoomRectangle({100, 20, 50, 80}));   // to the left
    EXPECT_FALSE(isZoomRectangle({100, 20, 200, 10}));  // upwards
}

TEST(Cursor, NearestDampedPointEarliestOnTies) {
    GraphedRecord r = zoomExample();
    // The points lie at x = 0, 100, 200 and 300, all on row 82.
    r.Points.assign({0, 25, 50, 75}, {0.05, 0.05, 0.05, 0.05});
    EXPECT_EQ(nearestPoint(r, r, 60, 82, 164).index, 1);   // x 100 is 40 away, x 0 is 60 away
    EXPECT_EQ(nearestPoint(r, r, 150, 82, 164).index, 1);  // halfway between 100 and 200: the earlier
    EXPECT_EQ(nearestPoint(r, r, 399, 0, 164).index, 3);

    // Damping moves the line the distance is measured on: 0 → 0.1 with factor 0.5 draws 0.05.
    r.Points.assign({0, 0.25}, {0.0, 0.1});
    r.DampingFactor = 0.5;
    r.DampingGain = 0.5;
    const NearestPoint damped = nearestPoint(r, r, 1, 82, 164);
    EXPECT_EQ(damped.index, 1);
    // Undamped, the second point would lie on row 0 and still be the nearer one, so this value,
    // not the index, proves the damping.
    EXPECT_DOUBLE_EQ(damped.damped, 0.05);

    r.Points.assign({0}, {0.0});
    // Distance has no limit: a lone point is found from the opposite corner.
    EXPECT_EQ(nearestPoint(r, r, 399, 0, 164).index, 0);
    r.Points.clear();
    EXPECT_EQ(nearestPoint(r, r, 399, 0, 164).index, -1);
}

TEST(Inversion, CrossAndFocusRectangleRestoreThePixels) {
    const QImage original = busyCanvas();
    struct Case {
        const char* name;
        std::function<void(QImage&)> draw;
        int changed;
    };
    const Case cases[] = {
        {"cross", [](QImage& c) { invertCross(c, 30, 20); }, 21},
        {"cross at the edge", [](QImage& c) { invertCross(c, 0, 0); }, 11},
        {"focus rectangle",
         [](QImage& c) {
             // Without its right column and bottom row the rectangle is 10 by 6 with 28 edge
             // pixels; 14 changes fit every second one.
             invertFocusRect(c, {10, 10, 20, 16});
         },
         14},
        {"focus rectangle dragged up and left",
         [](QImage& c) {
             invertFocusRect(c, {20, 16, 10, 10});
         },
         14},
        {"focus rectangle beyond the image",
         [](QImage& c) {
             // All four edges lie outside the 60 x 40 image, so no pixel may change.
             invertFocusRect(c, {-500, -300, 5000, 7000});
         },
         0},
        {"empty focus rectangle",
         [](QImage& c) {
             invertFocusRect(c, {10, 10, 10, 10});
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage canvas = original;
        c.draw(canvas);
        // Without this count, a draw function that does nothing would pass the restore check
        // below.
        EXPECT_EQ(differingPixels(canvas, original), c.changed);
        c.draw(canvas);
        EXPECT_EQ(canvas, original);
    }
}
