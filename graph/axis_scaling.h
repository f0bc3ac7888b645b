#pragma once

#include "measurement/measurement_axes.h"

#include <QString>

namespace quendra {

struct GraphView;
struct MeasurementAxes;

/// The axis texts as the operator typed them, the selected unit indexes and the size of the signal
/// graph in pixels.
struct AxisTexts : AxisBoundsTexts {
    int width = 0, height = 0;
};

/// Turns the axis texts into the bounds (s, V), unit factors, decimals, YAbsMax and ZeroLine of
/// `axes`, and into the graph's scales (pixels per s / per V) and fixed current-line axis of
/// `view`. A unit index outside its list keeps the previous factor.
AxisLabelsChanged scaleAxes(const AxisTexts& texts, MeasurementAxes& axes, GraphView& view);

}  // namespace quendra
