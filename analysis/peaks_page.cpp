/*
 * Lays out the peak report from top to bottom along a running y: title, method, calibration text
 * beside its plot, then the table. For the table it first settles the type size, then measures the
 * columns, splits them into bands and draws all rows of one band before the next. Each row that
 * does not fit asks the caller for a new page. The lambdas share y, page, band and gap by
 * reference, so band and gap must be set before a row is drawn.
 */
#include "analysis/peaks_page.h"

#include "analysis/calibration_plot.h"
#include "analysis/table_bands.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quendra {

namespace {

/// A header cell on two lines: the name, and its unit below it.
QString headerText(const std::string& cell) {
    QString text = QString::fromStdString(cell);
    // The space before the bracket becomes the line break: "Height (V)" turns into "Height" over
    // "(V)". A cell without " (" stays on one line.
    const qsizetype unit = text.indexOf(QStringLiteral(" ("));
    if (unit > 0) text[unit] = u'\n';
    return text;
}

/// The method in one paragraph: "Start baseline from 0 s; ...".
QString methodParagraph(const AnalysisMethod& method, const QString& unit) {
    QStringList parts;
    for (const auto& [key, value] : methodEntries(method)) {
        // Times are recognised by words in their key, so a new method entry containing "baseline"
        // or "window" gets " s" here and prints "auto" when empty.
        const bool seconds = key.contains(QStringLiteral("baseline")) || key.contains(QStringLiteral("window"));
        const QString suffix = seconds                                ? QStringLiteral(" s")
                               : key == QStringLiteral("Temperature") ? QStringLiteral(" °C")
                                                                      : QString();
        if (value.isEmpty() && !seconds) continue;  // no name given
        // An empty value that gets this far is a time, and "auto" takes no unit after it.
        parts << key + u' ' + (value.isEmpty() ? QStringLiteral("auto") : value + suffix);
    }
    parts << QStringLiteral("Concentration unit ") + (unit.isEmpty() ? QStringLiteral("none") : unit);
    return QStringLiteral("Method: ") + parts.join(QStringLiteral("; "));
}

}  // namespace

int drawPeaksPages(QPainter& painter, const QRectF& area, const std::function<bool()>& newPage,
                   std::span<const PeakResult> results, const PeakSummary& summary, const QString& unit,
                   const AnalysisMethod& method, const PageNumbers& numbers, int* pagesDrawn) {
    painter.save();
    const CalibrationSettings& settings = method.calibration;
    // Metrics are taken for the painter's device, so every height and width below is in the same
    // pixels as the area, on screen or printer.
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
    // Measured with the font and wrapping it is drawn with, so that y moves down by the height the
    // paragraph really takes.
    const QRectF methodBox = fm.boundingRect(QRectF(area.left(), y, area.width(), area.height()),
                                             Qt::AlignLeft | Qt::TextWordWrap, methodText);
    painter.drawText(QRectF(area.left(), y, area.width(), methodBox.height()), Qt::AlignLeft | Qt::TextWordWrap,
                     methodText);
    y += methodBox.height() + line * 0.5;

    // Calibration: its text on the left, the plot on the right.
    const double plotHeight = std::min(area.height() * 0.35, area.width() * 0.4);
    const QStringList text = calibrationText(summary, settings, unit);
    const QRectF textBox(area.left(), y, area.width() * 0.45 - line, plotHeight);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text.join(u'\n'));
    drawCalibrationPlot(painter, QRectF(area.left() + area.width() * 0.45, y, area.width() * 0.55, plotHeight), summary,
                        settings, unit);
    y += plotHeight + line;

    int page = 0;
    // The table: each column as wide as its widest cell, the same on every page. A table wider
    // than the page is set in a smaller type, down to kSmallestTablePoints; what still does not
    // fit is split into bands of columns, each beginning with the cycle and the sample.
    const std::vector<std::vector<std::string>> cells = peakTableCells(results, summary, unit, settings);
    // widths[k] belongs to kPrintedPeakColumns[k], not to column k of the cells. A header counts
    // with the wider of its two lines.
    const auto widthsIn = [&](const QFont& font) {
        const QFontMetricsF tm(font, painter.device());
        std::vector<double> widths;
        for (int c : kPrintedPeakColumns) {
            const auto column = static_cast<std::size_t>(c);
            double w = 0;
            for (const QString& part : headerText(cells[0][column]).split(u'\n'))
                w = std::max(w, tm.horizontalAdvance(part));
            for (std::size_t r = 1; r < cells.size(); ++r)
                w = std::max(w, tm.horizontalAdvance(QString::fromStdString(cells[r][column])));
            widths.push_back(w);
        }
        return widths;
    };
    // Every column brings its own gap, the last one too, just as drawRow advances x.
    const auto neededFor = [&](const std::vector<double>& widths, double minimumGap) {
        double total = 0;
        for (double w : widths) total += w + minimumGap;
        return total;
    };
    // Taken before the table type is chosen, because the footer keeps the page's size even when
    // the table is set smaller.
    const QFont pageFont = painter.font();
    const auto footer = [&] {
        painter.save();
        painter.setFont(pageFont);
        drawPageFooter(painter, area, numbers.text(page));
        painter.restore();
    };
    // Two passes: the first widths decide the type size, and the second measure in the chosen
    // type, since text widths need not shrink in exact proportion.
    std::vector<double> widths = widthsIn(painter.font());
    painter.setFont(tableFont(painter.font(), painter.device(), neededFor(widths, line * 0.3), area.width()));
    widths = widthsIn(painter.font());
    const double row = QFontMetricsF(painter.font(), painter.device()).height();
    const double minimumGap = row * 0.3;
    const auto bands = columnBands(widths, minimumGap, area.width(), 2);

    // The footer must be drawn before newPage, which leaves the current page. The page count and y
    // change only when there is a next page.
    const auto nextPage = [&] {
        footer();
        if (!newPage || !newPage()) return false;
        ++page;
        y = area.top();
        return true;
    };
    std::vector<std::size_t> band;
    double gap = minimumGap;
    const auto drawRow = [&](const std::vector<std::string>& cellsOfRow, bool header) {
        double x = area.left();
        const double height = header ? 2 * row : row;
        for (const std::size_t k : band) {
            const std::string& cell = cellsOfRow[static_cast<std::size_t>(kPrintedPeakColumns[k])];
            const QString t = header ? headerText(cell) : QString::fromStdString(cell);
            painter.drawText(QRectF(x, y, widths[k] + gap, height), Qt::AlignLeft | Qt::AlignTop, t);
            x += widths[k] + gap;
        }
        y += height;
        if (header) painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    };
    // At least the header and one row on a page, whatever the paper.
    const double bottom = area.bottom() - line * kFooterLines;
    const auto fits = [&](double height) { return y + height <= bottom + 0.5; };
    int printed = 0;
    bool ended = false;
    for (std::size_t b = 0; b < bands.size() && !ended; ++b) {
        band = bands[b];
        double used = 0;
        for (const std::size_t k : band) used += widths[k];
        // Spare width is shared among the band's columns, between the minimum gap and two row
        // heights. With 1000 of width, 800 used, 10 columns and a row of 16, the share is 20,
        // within 4.8 and 32.
        gap = std::max(minimumGap, std::min(row * 2, (area.width() - used) / static_cast<double>(band.size())));
        if (b > 0) {
            y += row;
            // Three rows are the two header lines and one data row, so a band does not begin with
            // its header alone at the foot of a page.
            if (!fits(3 * row) && !nextPage()) break;
        }
        drawRow(cells[0], true);
        for (std::size_t r = 1; r < cells.size(); ++r) {
            // After a page change the row is drawn without a second test. Even a page too low for
            // it takes one row, so the loop moves on instead of asking for pages forever.
            if (!fits(row)) {
                if (!nextPage()) {
                    // Leaves the band loop as well, and keeps the closing footer off this page,
                    // where nextPage has already drawn it.
                    ended = true;
                    break;
                }
                drawRow(cells[0], true);
            }
            drawRow(cells[r], false);
            // Later bands repeat the same rows with other columns, so only the first one counts:
            // ten rows in three bands give 10.
            if (b == 0) ++printed;
        }
    }
    if (!ended) footer();
    if (pagesDrawn) *pagesDrawn = page + 1;
    painter.restore();
    return printed;
}

}  // namespace quendra
