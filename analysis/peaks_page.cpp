/*
 * Paints the peak report with a cursor `y` that moves down the page: title, method paragraph,
 * calibration text beside its plot, then the table. The table takes its cells from peakTableCells,
 * so print and text output show the same numbers. Column widths and type size are settled once,
 * before the first table row, and hold for all pages. From then on only the row loop asks for new
 * pages; what stands above the table is laid out on the first page.
 */
#include "analysis/peaks_page.h"

#include "analysis/calibration_plot.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quendra {

namespace {

/// A header cell on two lines: the name, and its unit below it.
QString headerText(const std::string& cell) {
    // Only the space before the first bracket is replaced: "Area (V s)" becomes "Area" above "(V
    // s)". A header without a unit stays on one line, since indexOf then gives -1.
    QString text = QString::fromStdString(cell);
    const qsizetype unit = text.indexOf(QStringLiteral(" ("));
    if (unit > 0) text[unit] = u'\n';
    return text;
}

/// The method in one paragraph: "Start baseline from 0 s; ...".
QString methodParagraph(const AnalysisMethod& method, const QString& unit) {
    QStringList parts;
    for (const auto& [key, value] : methodEntries(method)) {
        // The same test on the key's text as in methodAndFitCells, so both must change together
        // when a time entry is named differently. Here the unit follows the value, and "auto" gets
        // none.
        const bool seconds = key.contains(QStringLiteral("baseline")) || key.contains(QStringLiteral("window"));
        const QString suffix = seconds                                ? QStringLiteral(" s")
                               : key == QStringLiteral("Temperature") ? QStringLiteral(" °C")
                                                                      : QString();
        parts << key + u' ' + (value.isEmpty() ? QStringLiteral("auto") : value + suffix);
    }
    parts << QStringLiteral("Concentration unit ") + (unit.isEmpty() ? QStringLiteral("none") : unit);
    return QStringLiteral("Method: ") + parts.join(QStringLiteral("; "));
}

}  // namespace

int drawPeaksPages(QPainter& painter, const QRectF& area, const std::function<bool()>& newPage,
                   std::span<const PeakResult> results, const PeakSummary& summary, const QString& unit,
                   const AnalysisMethod& method) {
    painter.save();
    const CalibrationSettings& settings = method.calibration;
    // Measured with the caller's font before the title turns it bold; `line` spaces everything
    // above the table.
    const QFontMetricsF fm(painter.font(), painter.device());
    const double line = fm.height();
    double y = area.top();
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRectF(area.left(), y, area.width(), line), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Peaks"));
    painter.setFont(QFont(painter.font().family(), painter.font().pointSize()));
    y += line * 1.5;

    const QString methodText = methodParagraph(method, unit);
    // Measures the wrapped paragraph first, with the same width and flags as the drawing below,
    // because the number of lines decides where the calibration starts.
    const QRectF methodBox = fm.boundingRect(QRectF(area.left(), y, area.width(), area.height()),
                                             Qt::AlignLeft | Qt::TextWordWrap, methodText);
    painter.drawText(QRectF(area.left(), y, area.width(), methodBox.height()), Qt::AlignLeft | Qt::TextWordWrap,
                     methodText);
    y += methodBox.height() + line * 0.5;

    // Calibration: its text on the left, the plot on the right.
    const double plotHeight = std::min(area.height() * 0.35, area.width() * 0.4);
    const QStringList text = calibrationText(summary, settings, unit);
    // Text and plot share the width 45 to 55, with one line height kept free between them. On an
    // area 1000 wide and 1400 high the plot is min(490, 400) = 400 high.
    const QRectF textBox(area.left(), y, area.width() * 0.45 - line, plotHeight);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text.join(u'\n'));
    drawCalibrationPlot(painter, QRectF(area.left() + area.width() * 0.45, y, area.width() * 0.55, plotHeight), summary,
                        settings, unit);
    y += plotHeight + line;

    // The table: each column as wide as its widest cell, the same on every page. A table wider
    // than the page is set in a smaller type until every column is on the paper.
    const std::vector<std::vector<std::string>> cells = peakTableCells(results, summary, unit, settings);
    std::vector<double> widths;
    double gap = 0, row = line;
    // Repeated because text does not scale exactly with the point size: each round measures all
    // columns anew in the current font and stops once they fit. The limit of eight rounds keeps
    // the loop finite.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QFontMetricsF tm(painter.font(), painter.device());
        row = tm.height();
        widths.clear();
        for (int c : kPrintedPeakColumns) {
            const auto column = static_cast<std::size_t>(c);
            double w = 0;
            // A header counts with the wider of its two lines, not with their sum.
            for (const QString& part : headerText(cells[0][column]).split(u'\n'))
                w = std::max(w, tm.horizontalAdvance(part));
            for (std::size_t r = 1; r < cells.size(); ++r)
                w = std::max(w, tm.horizontalAdvance(QString::fromStdString(cells[r][column])));
            widths.push_back(w);
        }
        double total = 0;
        for (double w : widths) total += w;
        const double minimumGap = row * 0.3;
        const double needed = total + minimumGap * static_cast<double>(widths.size());
        // Spare width is shared out among the columns: 20 columns totalling 800 on a width of 1000
        // get a gap of 10 each, provided 0.3 of the row height is not more.
        gap = std::max(minimumGap, (area.width() - total) / static_cast<double>(widths.size()));
        if (needed <= area.width()) break;
        QFont smaller = painter.font();
        // Aims 3 % below the exact ratio so that rounding does not force another round: 1250
        // needed on 1000 gives 0.8 * 0.97 = 0.776. One step never goes below half the size.
        smaller.setPointSizeF(smaller.pointSizeF() * std::max(0.5, area.width() / needed * 0.97));
        painter.setFont(smaller);
    }
    // Draws at `y` and moves it on, by two rows for the header because of its unit line. The
    // widths and the gap must be final before the first call.
    const auto drawRow = [&](const std::vector<std::string>& cellsOfRow, bool header) {
        double x = area.left();
        const double height = header ? 2 * row : row;
        for (std::size_t k = 0; k < widths.size(); ++k) {
            const std::string& cell = cellsOfRow[static_cast<std::size_t>(kPrintedPeakColumns[k])];
            const QString t = header ? headerText(cell) : QString::fromStdString(cell);
            painter.drawText(QRectF(x, y, widths[k] + gap, height), Qt::AlignLeft | Qt::AlignTop, t);
            x += widths[k] + gap;
        }
        y += height;
        if (header) painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    };
    // At least the header and one row on a page, whatever the paper.
    const auto fits = [&](double height) { return y + height <= area.bottom() + 0.5; };
    int printed = 0;
    drawRow(cells[0], true);
    for (std::size_t r = 1; r < cells.size(); ++r) {
        if (!fits(row)) {
            // The empty function is tested first, since calling it would throw. Leaving by break
            // still reaches restore(), and `printed` then tells the caller how many rows made it.
            if (!newPage || !newPage()) break;
            y = area.top();
            drawRow(cells[0], true);
        }
        // Drawn after a page change without asking `fits` again, so each new page takes at least
        // one row and the loop moves on even on very small paper.
        drawRow(cells[r], false);
        ++printed;
    }
    painter.restore();
    return printed;
}

}  // namespace quendra
