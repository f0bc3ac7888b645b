#pragma once

namespace quendra {

struct MeasurementRecord;

/// The readings at which a cycle's peak counts as "clipped", V.
struct ConverterLimits {
    double low = 0.0;
    double high = 0.0;
};

/// The converter range Run chooses for a signal axis whose larger end lies `axisBound` volts from
/// zero, and the readings of its lowest and highest code at the nominal calibration, each moved
/// half a step inwards: a reading written to a data file with fewer digits still reaches it. A
/// measurement gives the same limits while it runs, when it is opened again and on the command
/// line, since they follow from its signal axis alone.
ConverterLimits converterLimitsFor(double axisBound);

/// The larger distance of the signal axis' ends from zero, zero offset included, V: what Run
/// chooses the converter range by.
double signalAxisBound(const MeasurementRecord& record);

}  // namespace quendra
