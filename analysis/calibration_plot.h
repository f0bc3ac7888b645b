#pragma once

#include "analysis/peak_summary.h"

#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace quendra {

/// The data ranges a calibration plot shows: abscissa (concentration, or log10 of it for the
/// Nernstian model) and response (V or V·s), each padded by a twentieth on both sides. Empty
/// (valid false) without at least two standards.
struct CalibrationPlotRanges {
    bool valid = false;
    double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
};

CalibrationPlotRanges calibrationPlotRanges(const PeakSummary& summary);

/// Where a point of the plot lands in `frame` (y upwards from the frame's bottom edge).
QPointF calibrationPlotPoint(const CalibrationPlotRanges& r, const QRectF& frame, double x, double y);

/// Round values from `min` to `max` (1, 2, 2.5 or 5 times a power of ten apart), at most about
/// `most` + 1 of them; none for an empty range.
std::vector<double> calibrationPlotTicks(double min, double max, int most);

/// Colours of the plot: standards, the fitted line, unknowns with their confidence interval.
inline constexpr unsigned kStandardColor = 0x000000;
inline constexpr unsigned kFitColor = 0x0050C8;
inline constexpr unsigned kUnknownColor = 0xD01010;

/// Draws the calibration into `area`: a frame, the standards as dots, the fitted line, the
/// unknowns as squares on the line with their confidence interval as a bar, and ticks with their
/// values outside the frame (decades for the Nernstian model), each axis named. Without a
/// calibration it writes "No calibration".
void drawCalibrationPlot(QPainter& painter, const QRectF& area, const PeakSummary& summary,
                         const CalibrationSettings& settings, const QString& unit);

/// The lines of text that describe a calibration: the model, every coefficient (slope, for the
/// parabola its curvature, intercept) with its standard error, r², s(y/x), and for the Nernstian model the slope in mV
/// per decade beside the ideal one at the settings' charge and temperature.
QStringList calibrationText(const PeakSummary& summary, const CalibrationSettings& settings, const QString& unit);

}  // namespace quendra
