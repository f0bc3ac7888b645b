#pragma once

#include "graph/graph_colors.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace quendra {

struct GraphView;
struct MeasurementRecord;

/// The cycle time the graphs step by: the record's when it is positive, else the fallback cycle
/// time, so that every walk through the cycles ends.
double effectiveCycleTime(double cycleTime);

/// Weight of the previous damped value for a damping `value` in the unit of the damping list
/// (0 "%": the weight in percent; 1 "ms", 2 "s": the time constant of a first-order filter sampled
/// at `period` seconds). Anything not ≥ 0 gives 0, anything above 1 gives 1.
double dampingFactor(double value, int unitIndex, double period);

/// A horizontal line of the signal grid: its row and whether it is the solid zero line.
struct GridLine {
    int y = 0;
    bool solid = false;
};

/// The decade grid of the signal axis yMin..yMax (V) on a box `height` pixels high with yScale
/// pixels per volt: 10 to 25 intervals of 1, 2 or 5 times a power of ten, the line at zero solid.
/// Lines at y ≤ 0 are left out.
std::vector<GridLine> gridLines(double yMin, double yMax, double yScale, int height);

/// Whether the "0" mark beside the signal graph is shown: the axis spans zero strictly.
bool zeroLabelVisible(const MeasurementRecord& record);
/// Top of the "0" mark, in the coordinates of the signal box's parent: 6 pixels above the zero.
int zeroLabelTop(const MeasurementRecord& record, const GraphView& view, int signalBoxTop);

/// The marks of one evaluated peak: its baseline as a segment and its apex. Times are seconds
/// from the measurement's start; levels are volts as the points are stored (the zero offset is
/// taken away when drawing, as for the signal line).
struct PeakMark {
    double baselineStartTime = 0.0;   ///< s, first end of the baseline segment
    double baselineStartLevel = 0.0;  ///< V
    double baselineEndTime = 0.0;     ///< s, second end, after the first
    double baselineEndLevel = 0.0;    ///< V
    bool hasApex = false;             ///< a peak was found: its apex is marked
    double apexTime = 0.0;            ///< s
    double apexLevel = 0.0;           ///< V, the baseline plus the peak's height

    /// The baseline level at `time` seconds, on the line through both ends, V.
    double baselineAt(double time) const;
};

/// What the signal graph shows besides the signal.
struct SignalGraphOptions {
    GraphColors colors;
    bool showPump = false;
    bool showCurrent = false;
    /// Drawn over the signal line; empty when peaks are not marked.
    std::vector<PeakMark> peakMarks;
};

/// The colour of the peak marks (0x00BBGGRR): red, or another strong colour where red would be
/// hard to tell from the background or the signal line.
std::uint32_t peakMarkColor(const GraphColors& colors);

/// The full drawing of the signal graph on `canvas`, in this order: background with its border,
/// cycle lines, grid, pump line, current line, damped signal line, peak marks. Reads the axes and
/// damping coefficients of the record and the scales of the view; writes the view's DampedValue
/// (the damped value of the last point) and, when there are points, LastPointX/LastPointY (the
/// last point as drawn), so that the live line goes on from the redrawn one. A missing point (NaN)
/// breaks the signal line: the next measured point starts a new line and its damping afresh
/// (LastPointX is NaN while the last point is missing).
void drawSignalGraph(QImage& canvas, const MeasurementRecord& record, GraphView& view,
                     const SignalGraphOptions& options);

/// Parts of drawSignalGraph, each drawing on its own.
void drawCycleLines(QImage& canvas, const MeasurementRecord& record, const GraphView& view);
void drawGrid(QImage& canvas, const MeasurementRecord& record, const GraphView& view);
void drawPumpLine(QImage& canvas, const MeasurementRecord& record, const GraphView& view, std::uint32_t color);
void drawCurrentLine(QImage& canvas, const MeasurementRecord& record, const GraphView& view, std::uint32_t color);
void drawSignalLine(QImage& canvas, const MeasurementRecord& record, GraphView& view, std::uint32_t color);
/// Each mark as its baseline segment, a drop line from the baseline to the apex and a short
/// horizontal bar through the apex (7 pixels), on the axes of the record.
void drawPeakMarks(QImage& canvas, const MeasurementRecord& record, const GraphView& view,
                   const std::vector<PeakMark>& marks, std::uint32_t color);

/// One live segment of the signal line, to the point stored at `time` (s) with `value` (V, the
/// averaged signal less ZeroLine). The first point of a measurement (`firstPoint`) only starts
/// the line and the damping at itself, as a full redraw does, so that the live line and a later
/// redraw of the same points are the same line. A missing point (`value` NaN) draws nothing and
/// breaks the line, so the next point starts it again as the first one does.
void drawLivePoint(QImage& canvas, const MeasurementRecord& record, GraphView& view, std::uint32_t color, double time,
                   double value, bool firstPoint);

}  // namespace quendra
