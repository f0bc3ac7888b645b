#include "graph/axis_scaling.h"
#include "graph/graph_view.h"
#include "measurement/measurement_record.h"

#include <gtest/gtest.h>

using quendra::AxisTexts;

namespace {

/// The record's axes and the graph's scales, which the axis scaling sets together.
struct GraphedRecord : quendra::MeasurementRecord, quendra::GraphView {};

enum Time { kS = 0, kMin = 1, kH = 2 };
enum Signal { kUV = 0, kMV = 1, kV = 2 };

struct DecimalsCase {
    const char* min;
    const char* max;
    int unit;
    int decimals;
};

AxisTexts axes(QString xMin, QString xMax, int xUnit, QString yMin, QString yMax, int yUnit) {
    AxisTexts t;
    t.timeMin = xMin;
    t.timeMax = xMax;
    t.timeUnit = xUnit;
    t.signalMin = yMin;
    t.signalMax = yMax;
    t.signalUnit = yUnit;
    t.zero = QStringLiteral("0");
    t.width = 485;
    t.height = 164;
    return t;
}

}  // namespace

TEST(AxisScaling, TimeDecimalsFollowSizeAndRelativeSpan) {
    const DecimalsCase cases[] = {
        {"0", "100", kS, 3},    {"0", "1000", kS, 2},   {"0", "10", kS, 4},   {"0", "1", kS, 5},
        {"995", "1000", kS, 4}, {"0", "100000", kS, 0}, {"0", "60", kMin, 3}, {"1", "1.00000001", kS, 10},
    };
    for (const DecimalsCase& c : cases) {
        SCOPED_TRACE(std::string(c.min) + ".." + c.max);
        GraphedRecord r;
        quendra::scaleAxes(axes(c.min, c.max, c.unit, "0", "100", kMV), r, r);
        EXPECT_EQ(r.TimeDecimals, c.decimals);
    }
}

TEST(AxisScaling, SignalDecimalsFollowSizeAndRelativeSpan) {
    const DecimalsCase cases[] = {
        {"0", "100", kMV, 3}, {"-500", "500", kMV, 2}, {"0", "1", kV, 5},
        {"0", "5", kV, 4},    {"0.5", "0.51", kV, 6},  {"0.05", "0.051", kUV, 7},
    };
    for (const DecimalsCase& c : cases) {
        SCOPED_TRACE(std::string(c.min) + ".." + c.max);
        GraphedRecord r;
        quendra::scaleAxes(axes("0", "100", kS, c.min, c.max, c.unit), r, r);
        EXPECT_EQ(r.SignalDecimals, c.decimals);
    }
}

TEST(AxisScaling, BoundsScalesAndLabels) {
    GraphedRecord r;
    const auto changed = quendra::scaleAxes(axes("0", "60", kMin, "-500", "500", kMV), r, r);
    EXPECT_TRUE(changed.time);
    EXPECT_TRUE(changed.signal);
    EXPECT_DOUBLE_EQ(r.XMin, 0.0);
    EXPECT_DOUBLE_EQ(r.XMax, 3600.0);
    EXPECT_DOUBLE_EQ(r.XUnitFactor, 60.0);
    EXPECT_DOUBLE_EQ(r.XScale, 485.0 / 3600.0);
    EXPECT_DOUBLE_EQ(r.YMin, -0.5);
    EXPECT_DOUBLE_EQ(r.YMax, 0.5);
    EXPECT_DOUBLE_EQ(r.YScale, 164.0);
    EXPECT_DOUBLE_EQ(r.CurrentLineMin, -2.0);
    EXPECT_DOUBLE_EQ(r.CurrentLineMax, 2.0);
    EXPECT_DOUBLE_EQ(r.CurrentLineScale, 41.0);
}

TEST(AxisScaling, ReversedBoundsGiveNegativeScales) {
    GraphedRecord r;
    quendra::scaleAxes(axes("100", "0", kS, "100", "0", kMV), r, r);
    EXPECT_DOUBLE_EQ(r.XScale, -4.85);
    EXPECT_DOUBLE_EQ(r.YScale, -1640.0);
    EXPECT_EQ(r.TimeDecimals, 3);
}

TEST(AxisScaling, EqualBoundsKeepScaleFactorAndLabels) {
    GraphedRecord r;
    quendra::scaleAxes(axes("0", "100", kMin, "0", "100", kMV), r, r);
    const double xScale = r.XScale;
    const double yScale = r.YScale;
    AxisTexts equal = axes("5", "5", kH, "abc", "", kV);  // both signal texts read as 0
    equal.height = 300;
    const auto changed = quendra::scaleAxes(equal, r, r);
    EXPECT_FALSE(changed.time);
    EXPECT_FALSE(changed.signal);
    EXPECT_DOUBLE_EQ(r.XMin, 0.0);
    EXPECT_DOUBLE_EQ(r.XMax, 1.0);
    EXPECT_DOUBLE_EQ(r.XScale, xScale);
    EXPECT_DOUBLE_EQ(r.XUnitFactor, 60.0);
    EXPECT_DOUBLE_EQ(r.YMin, 0.0);
    EXPECT_DOUBLE_EQ(r.YMax, 1.0);
    EXPECT_DOUBLE_EQ(r.YScale, yScale);
    EXPECT_DOUBLE_EQ(r.YUnitFactor, 0.001);
    EXPECT_DOUBLE_EQ(r.CurrentLineScale, 75.0);  // the current line follows the height regardless
}

TEST(AxisScaling, ZeroOffsetEntersTheLargestBoundOneCallLater) {
    GraphedRecord r;
    AxisTexts t = axes("0", "100", kS, "0", "100", kMV);
    t.zero = QStringLiteral("10");
    quendra::scaleAxes(t, r, r);
    EXPECT_DOUBLE_EQ(r.ZeroLine, 0.01);
    EXPECT_DOUBLE_EQ(r.YAbsMax, 0.1);
    quendra::scaleAxes(t, r, r);
    EXPECT_DOUBLE_EQ(r.YAbsMax, 0.11);

    t.signalMin = QStringLiteral("-500");
    t.signalMax = QStringLiteral("20");
    t.zero = QStringLiteral("0");
    quendra::scaleAxes(t, r, r);
    EXPECT_DOUBLE_EQ(r.YAbsMax, 0.49);  // |-0.5 + 0.01| beats |0.02 + 0.01|
}

TEST(AxisScaling, UnitWithoutSelectionKeepsTheFactor) {
    GraphedRecord r;
    quendra::scaleAxes(axes("0", "2", kH, "0", "1", kV), r, r);
    quendra::scaleAxes(axes("0", "2", -1, "0", "1", -1), r, r);
    EXPECT_DOUBLE_EQ(r.XMax, 7200.0);
    EXPECT_DOUBLE_EQ(r.YUnitFactor, 1.0);
}

TEST(AxisScaling, PeriodFromTextAndUnit) {
    EXPECT_DOUBLE_EQ(quendra::periodSeconds(QStringLiteral("100"), 0), 0.1);
    EXPECT_DOUBLE_EQ(quendra::periodSeconds(QStringLiteral("2.5"), 1), 2.5);
    EXPECT_DOUBLE_EQ(quendra::periodSeconds(QStringLiteral("0"), 0), 1.0);
    EXPECT_DOUBLE_EQ(quendra::periodSeconds(QStringLiteral("-3"), 1), 1.0);
    EXPECT_DOUBLE_EQ(quendra::periodSeconds(QStringLiteral("fast"), 0), 1.0);
    for (const char* invalid : {"1e999", "inf", "nan", "1e400"}) {
        SCOPED_TRACE(invalid);
        EXPECT_DOUBLE_EQ(quendra::periodSeconds(QString::fromLatin1(invalid), 1), 1.0);
    }
    EXPECT_DOUBLE_EQ(quendra::periodSeconds(QStringLiteral("250x"), 0), 0.25);
}
