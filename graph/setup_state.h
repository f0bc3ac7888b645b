#pragma once

#include "graph/graph_colors.h"

#include <QImage>
#include <QSize>

namespace quendra {

struct GraphView;
struct MeasurementRecord;
struct MeasurementSetup;

/// The record's tables from the parameters, as the main window takes them from its controls:
/// the period, the cycle time (kept when the text is not a positive number), the current and
/// pump programs, and the valve tables (with the rows taken off the graph when the valve graph
/// is not shown). Returns the row end of the valve program: 48 plus 14 for each valve row.
int applyMeasurementSetup(const MeasurementSetup& setup, MeasurementRecord& record);

/// The axes of a signal graph of `width` x `height` pixels from the axis texts and units (the
/// graph's scales into `view`), then the period and the damping coefficients, as the main
/// window's full redraw computes them.
void scaleSetupAxes(const MeasurementSetup& setup, MeasurementRecord& record, GraphView& view, int width, int height);

/// Gap between the valve graph and the signal graph in the graph area (pixels).
constexpr int kValveGraphGap = 6;

/// The graph area as one picture of `size` pixels: when the valve graph is shown, it stands at
/// the top at the height the valve rows need, then a white gap of kValveGraphGap, then the signal
/// graph in the rest; otherwise the signal graph fills the picture. Both are drawn by the same
/// code as on screen, with the record's points and the parameters' axes, damping and programs.
/// A null image when the memory for it cannot be had.
QImage drawGraphPicture(MeasurementRecord& record, const MeasurementSetup& setup, const GraphColors& colors,
                        QSize size);

}  // namespace quendra
