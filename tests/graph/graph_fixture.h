#pragma once

#include "base/numbers.h"
#include "graph/graph_view.h"
#include "measurement/measurement_record.h"

namespace quendra::test {

constexpr int kBoxWidth = 485;
constexpr int kBoxHeight = 164;

/// A record together with the graph's view of it, so that a case sets both in one place; the
/// drawing functions take it as the record and as the view.
struct GraphedRecord : MeasurementRecord, GraphView {};

/// A record with the axes and the view's scales set as the axis scaling sets them for a box of
/// the given size (time in seconds, signal in volts, shown in s and mV), no damping and a 30 s
/// cycle.
inline GraphedRecord recordWithAxes(double xMin, double xMax, double yMin, double yMax, int width = kBoxWidth,
                                    int height = kBoxHeight) {
    GraphedRecord r;
    r.XMin = xMin;
    r.XMax = xMax;
    r.XScale = width / (xMax - xMin);
    r.XUnitFactor = 1.0;
    r.YMin = yMin;
    r.YMax = yMax;
    r.YScale = height / (yMax - yMin);
    r.YUnitFactor = 0.001;
    r.CurrentLineMin = -2.0;
    r.CurrentLineMax = 2.0;
    r.CurrentLineScale = height / 4.0;
    r.DampingFactor = 0.0;
    r.DampingGain = 1.0;
    r.CycleTime = 30.0;
    return r;
}

}  // namespace quendra::test
