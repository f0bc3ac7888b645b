#include "analysis/peaks_page.h"

#include "analysis/calibration_plot.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quendra {

int drawPeaksPage(QPainter& painter, const QRectF& area, std::span<const PeakResult> results,
                  const PeakSummary& summary, const QString& unit, const CalibrationSettings& settings) {
    painter.save();
    const QFontMetricsF fm(painter.font(), painter.device());
    const double line = fm.height();
    double y = area.top();
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRectF(area.left(), y, area.width(), line), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Peaks"));
    painter.setFont(QFont(painter.font().family(), painter.font().pointSize()));
    y += line * 1.5;

    // Calibration: its text on the left, the plot on the right.
    const double plotHeight = std::min(area.height() * 0.35, area.width() * 0.4);
    const QStringList text = calibrationText(summary, settings, unit);
    const QRectF textBox(area.left(), y, area.width() * 0.5 - line, plotHeight);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text.join(u'\n'));
    drawCalibrationPlot(painter, QRectF(area.left() + area.width() * 0.5, y, area.width() * 0.5, plotHeight), summary,
                        settings, unit);
    y += plotHeight + line;

    // The table: each column as wide as its widest cell among those printed. A table wider than
    // the page is set in a smaller type until every column is on the paper.
    const std::vector<std::vector<std::string>> cells = peakTableCells(results, summary, unit, settings);
    const double tableTop = y;
    double row = line;
    std::size_t printed = 0;
    std::vector<double> widths;
    double gap = 0;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const QFontMetricsF tm(painter.font(), painter.device());
        row = tm.height();
        const auto rowsThatFit = static_cast<std::size_t>(std::max(0.0, std::floor((area.bottom() - tableTop) / row) - 2));
        printed = std::min(cells.size() - 1, rowsThatFit);
        widths.clear();
        for (int c : kPrintedPeakColumns) {
            double w = 0;
            for (std::size_t r = 0; r <= printed; ++r)
                w = std::max(w, tm.horizontalAdvance(QString::fromStdString(cells[r][static_cast<std::size_t>(c)])));
            widths.push_back(w);
        }
        double total = 0;
        for (double w : widths) total += w;
        const double minimumGap = row * 0.3;
        const double needed = total + minimumGap * static_cast<double>(widths.size());
        gap = std::max(minimumGap, (area.width() - total) / static_cast<double>(widths.size()));
        if (needed <= area.width()) break;
        QFont smaller = painter.font();
        smaller.setPointSizeF(smaller.pointSizeF() * std::max(0.5, area.width() / needed * 0.97));
        painter.setFont(smaller);
    }
    for (std::size_t r = 0; r <= printed; ++r) {
        double x = area.left();
        for (std::size_t k = 0; k < widths.size(); ++k) {
            const QString cell = QString::fromStdString(cells[r][static_cast<std::size_t>(kPrintedPeakColumns[k])]);
            painter.drawText(QRectF(x, y, widths[k] + gap, row), Qt::AlignLeft | Qt::AlignTop, cell);
            x += widths[k] + gap;
        }
        y += row;
        if (r == 0) painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    if (printed + 1 < cells.size())
        painter.drawText(QRectF(area.left(), y, area.width(), row), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("… %1 more rows in the Peaks window").arg(cells.size() - 1 - printed));
    painter.restore();
    return static_cast<int>(printed);
}

}  // namespace quendra
