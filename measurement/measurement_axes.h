#pragma once

#include "measurement/units.h"

#include <QString>

#include <cstdint>

namespace quendra {

struct MeasurementAxes;
struct MeasurementSetup;

/// The axis texts as the operator typed them and the selected unit indexes (-1: nothing
/// selected): what the measurement's axes are computed from, whatever draws them.
struct AxisBoundsTexts {
    QString timeMin, timeMax;
    int timeUnit = -1;
    QString signalMin, signalMax;
    int signalUnit = -1;
    QString zero;  ///< zero offset in the signal unit
};

/// Which axes took their bounds from the texts (and so take the texts as labels too). An axis
/// whose two bounds are equal stays at 0..1 and keeps its labels.
struct AxisLabelsChanged {
    bool time = false;
    bool signal = false;
};

/// Turns the axis texts into the bounds (s, V), unit factors, decimals, YAbsMax and ZeroLine of
/// `axes`. YAbsMax is taken with the zero line `axes` held before (the new one is read last). A
/// unit index outside its list keeps the previous factor.
AxisLabelsChanged takeAxisTexts(const AxisBoundsTexts& texts, MeasurementAxes& axes);

/// The axis texts of `setup`, their unit names as indexes of the unit lists.
AxisBoundsTexts axisBoundsTexts(const MeasurementSetup& setup);

/// Decimals for times shown in the time unit (0..10) for the bounds min..max in seconds.
std::uint8_t timeDecimals(double min, double max, double unitFactor);
/// Decimals for signal values shown in the signal unit (0..7) for the bounds min..max in volts.
std::uint8_t signalDecimals(double min, double max, double unitFactor);

/// The measurement period in seconds from its text and the index in PeriodUnits (-1 or out of
/// the list counts as seconds). Anything that is not a positive period gives 1 s.
double periodSeconds(const QString& text, int unitIndex);

}  // namespace quendra
