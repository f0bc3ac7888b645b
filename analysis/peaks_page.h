#pragma once

#include "analysis/peak_summary.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace quendra {

/// Columns of the printed peak table, as indexes into peakTableCells' columns: cycle, sample,
/// concentration, height, area, flags, replicates, mean, SD, RSD, found, low, high.
inline constexpr int kPrintedPeakColumns[] = {0, 2, 3, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17};

/// Draws the report's peaks page into `area` (device pixels of the painter): the title "Peaks",
/// the calibration's text and plot in the upper part, then the peak table, as many rows as fit,
/// with a last line telling how many rows did not. Text uses the painter's font and pen.
/// Returns the number of table rows printed.
int drawPeaksPage(QPainter& painter, const QRectF& area, std::span<const PeakResult> results,
                  const PeakSummary& summary, const QString& unit, const CalibrationSettings& settings);

}  // namespace quendra
