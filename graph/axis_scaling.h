#pragma once

#include "measurement/units.h"

#include <QString>

#include <array>
#include <cstdint>

namespace quendra {

struct GraphView;
struct MeasurementAxes;

/// The axis texts as the operator typed them, the selected unit indexes (-1: nothing selected) and
/// the size of the signal graph in pixels.
struct AxisTexts {
    QString timeMin, timeMax;
    int timeUnit = -1;
    QString signalMin, signalMax;
    int signalUnit = -1;
    QString zero;  ///< zero offset in the signal unit
    int width = 0, height = 0;
};

/// Which axes took their bounds from the texts (and so take the texts as labels too). An axis
/// whose two bounds are equal stays at 0..1 and keeps its labels.
struct AxisLabelsChanged {
    bool time = false;
    bool signal = false;
};

/// Turns the axis texts into the bounds (s, V), unit factors, decimals, YAbsMax and ZeroLine of
/// `axes`, and into the graph's scales (pixels per s / per V) and fixed current-line axis of
/// `view`. A unit index outside its list keeps the previous factor.
AxisLabelsChanged scaleAxes(const AxisTexts& texts, MeasurementAxes& axes, GraphView& view);

/// Decimals for times shown in the time unit (0..10) for the bounds min..max in seconds.
std::uint8_t timeDecimals(double min, double max, double unitFactor);
/// Decimals for signal values shown in the signal unit (0..7) for the bounds min..max in volts.
std::uint8_t signalDecimals(double min, double max, double unitFactor);

/// The measurement period in seconds from its text and the index in PeriodUnits (-1 or out of
/// the list counts as seconds). Anything that is not a positive period gives 1 s.
double periodSeconds(const QString& text, int unitIndex);

}  // namespace quendra
