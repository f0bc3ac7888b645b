#pragma once

#include "analysis/peak_summary.h"
#include "report/report_page.h"

#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace quendra {

/// Columns of the printed peak table, as indexes into peakTableCells' columns: every column that
/// carries a result (all but the cycle's start time, which its number gives).
inline constexpr int kPrintedPeakColumns[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

/// Draws the report's peaks pages into `area` (device pixels of the painter): on the first the
/// title "Peaks", the method, and the calibration's text and plot; then every row of the peak
/// table, its header repeated at the top of each page, each page numbered from `numbers`
/// (drawPageFooter). `newPage` starts the next page and returns false when there is none to be
/// had, which ends the drawing. Text uses the painter's font and pen; a table wider than the page
/// is set in a smaller type down to kSmallestTablePoints, then split into bands of columns, each
/// beginning with the cycle and the sample. Returns the number of table rows printed;
/// `pagesDrawn`, when given, gets the number of pages.
int drawPeaksPages(QPainter& painter, const QRectF& area, const std::function<bool()>& newPage,
                   std::span<const PeakResult> results, const PeakSummary& summary, const QString& unit,
                   const AnalysisMethod& method, const PageNumbers& numbers = {}, int* pagesDrawn = nullptr);

}  // namespace quendra
