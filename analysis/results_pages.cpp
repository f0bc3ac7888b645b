#include "analysis/results_pages.h"

#include "analysis/iso_time.h"
#include "analysis/number_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quendra {

namespace {

QColor failColor() { return QColor((kFailColor >> 16) & 0xFF, (kFailColor >> 8) & 0xFF, kFailColor & 0xFF); }

/// One piece of a page: it is never split across pages.
struct Block {
    double height = 0;
    std::function<void(QPainter&, const QRectF&)> draw;
    bool keepWithNext = false;   ///< a heading stays with what follows it
    std::ptrdiff_t header = -1;  ///< a table row: its table's header, repeated atop a page it begins
};

QString number(double v, int digits) { return QString::fromStdString(significantText(v, digits)); }

/// The cells of the per-sample table: a header row, then one row per result.
std::vector<QStringList> resultCells(const ResultsReport& r) {
    std::vector<QStringList> rows;
    rows.push_back({QStringLiteral("Sample"), QStringLiteral("Type"), QStringLiteral("n"), QStringLiteral("Mean"),
                    QStringLiteral("RSD %"), QStringLiteral("Found"), QStringLiteral("Low 95 %"),
                    QStringLiteral("High 95 %"), QStringLiteral("Dilution"),
                    QStringLiteral("Reported (") + r.unit + u')', QStringLiteral("Recovery %"),
                    QStringLiteral("Status")});
    for (const LabResult& x : r.evaluation.results) {
        const GroupReading& g = x.reading;
        const auto found = [&x](double v) { return x.found.valid ? number(v, 5) : QString(); };
        rows.push_back({g.name, sampleTypeCaption(g.type), QString::number(g.stats.count),
                        QString::fromStdString(fixedOrEmpty(g.stats.mean, 6)),
                        QString::fromStdString(fixedOrEmpty(g.stats.rsdPercent, 2)), found(x.found.concentration),
                        found(x.found.low), found(x.found.high), number(g.dilution, 6), x.reportedText(),
                        QString::fromStdString(fixedOrEmpty(x.recoveryPercent, 1)), x.verdict.status()});
    }
    return rows;
}

class PageLayout {
public:
    PageLayout(QPainter& painter, const QRectF& area) : painter_(painter), area_(area) {
        const QFontMetricsF fm(painter.font(), painter.device());
        line_ = fm.height();
    }

    double line() const { return line_; }

    void text(const QString& text, bool bold = false, QColor colour = Qt::black, bool keepWithNext = false) {
        const QFont font = styled(bold);
        // Long texts (reasons, history) wrap within the page's width.
        const QFontMetricsF fm(font, painter_.device());
        const QRectF need = fm.boundingRect(QRectF(0, 0, area_.width(), 1e9), Qt::TextWordWrap | Qt::AlignLeft, text);
        blocks_.push_back({std::max(line_, need.height()),
                           [=](QPainter& p, const QRectF& r) {
                               p.save();
                               p.setFont(font);
                               p.setPen(colour);
                               p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
                               p.restore();
                           },
                           keepWithNext});
    }

    void heading(const QString& text) {
        space(0.5);
        this->text(text, true, Qt::black, true);
    }

    void space(double lines) { blocks_.push_back({line_ * lines, {}, true}); }

    void block(double height, std::function<void(QPainter&, const QRectF&)> draw) {
        blocks_.push_back({height, std::move(draw), false});
    }

    /// A table: columns as wide as their widest cell, in a smaller type where they would not fit;
    /// `rowColour` gives the colour of each row after the header, `after` the lines that follow a row.
    void table(const std::vector<QStringList>& rows, const std::function<QColor(std::size_t)>& rowColour,
               const std::function<QStringList(std::size_t)>& after) {
        QFont font = painter_.font();
        std::vector<double> widths;
        double gap = 0, row = line_;
        for (int attempt = 0; attempt < 6; ++attempt) {
            QFont bold = font;
            bold.setBold(true);
            const QFontMetricsF fm(font, painter_.device()), boldFm(bold, painter_.device());
            row = fm.height();
            widths.assign(rows.front().size(), 0.0);
            for (std::size_t r = 0; r < rows.size(); ++r)
                for (qsizetype c = 0; c < rows[r].size() && c < static_cast<qsizetype>(widths.size()); ++c)
                    widths[static_cast<std::size_t>(c)] = std::max(
                        widths[static_cast<std::size_t>(c)], (r == 0 ? boldFm : fm).horizontalAdvance(rows[r][c]));
            double total = 0;
            for (double w : widths) total += w;
            const double minimumGap = row * 0.4;
            const double needed = total + minimumGap * static_cast<double>(widths.size());
            gap = std::max(minimumGap, std::min(row * 2, (area_.width() - total) / static_cast<double>(widths.size())));
            if (needed <= area_.width()) break;
            font.setPointSizeF(font.pointSizeF() * std::max(0.5, area_.width() / needed * 0.97));
        }
        const auto headerIndex = static_cast<std::ptrdiff_t>(blocks_.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QStringList cells = rows[i];
            const QColor colour = i == 0 ? QColor(Qt::black) : rowColour(i - 1);
            const bool header = i == 0;
            blocks_.push_back({row,
                               [=](QPainter& p, const QRectF& r) {
                                   p.save();
                                   QFont f = font;
                                   f.setBold(header);
                                   p.setFont(f);
                                   p.setPen(colour);
                                   double x = r.left();
                                   for (std::size_t c = 0; c < widths.size(); ++c) {
                                       const QString cell = static_cast<qsizetype>(c) < cells.size()
                                                                ? cells[static_cast<qsizetype>(c)]
                                                                : QString();
                                       p.drawText(QRectF(x, r.top(), widths[c] + gap, r.height()),
                                                  Qt::AlignLeft | Qt::AlignTop, cell);
                                       x += widths[c] + gap;
                                   }
                                   if (header) {
                                       p.setPen(QPen(Qt::black, 0));
                                       p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
                                   }
                                   p.restore();
                               },
                               header, header ? -1 : headerIndex});
            if (!header)
                for (const QString& extra : after(i - 1)) text(QStringLiteral("    ") + extra, false, colour);
        }
    }

    /// Splits the blocks into pages and draws them; returns the pages drawn.
    int draw(const std::function<bool()>& newPage, const QString& footer) {
        const double bottom = area_.bottom() - line_ * 1.5;  // room for the page number
        std::vector<std::size_t> pageStarts = {0};
        double y = area_.top();
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            // A heading moves to the next page together with what follows it.
            double need = blocks_[i].height;
            for (std::size_t k = i; k + 1 < blocks_.size() && blocks_[k].keepWithNext; ++k)
                need += blocks_[k + 1].height;
            if (y + need > bottom && i > pageStarts.back()) {
                pageStarts.push_back(i);
                y = area_.top() + repeatedHeight(i);
            }
            y += blocks_[i].height;
        }
        const auto pages = static_cast<int>(pageStarts.size());
        for (int page = 0; page < pages; ++page) {
            if (page > 0 && !newPage()) return page;
            const std::size_t end = page + 1 < pages ? pageStarts[static_cast<std::size_t>(page + 1)] : blocks_.size();
            const std::size_t start = pageStarts[static_cast<std::size_t>(page)];
            y = area_.top();
            if (page > 0 && blocks_[start].header >= 0) {
                const Block& header = blocks_[static_cast<std::size_t>(blocks_[start].header)];
                header.draw(painter_, QRectF(area_.left(), y, area_.width(), header.height));
                y += header.height;
            }
            for (std::size_t i = start; i < end; ++i) {
                if (blocks_[i].draw)
                    blocks_[i].draw(painter_, QRectF(area_.left(), y, area_.width(), blocks_[i].height));
                y += blocks_[i].height;
            }
            painter_.drawText(QRectF(area_.left(), area_.bottom() - line_, area_.width(), line_),
                              Qt::AlignRight | Qt::AlignBottom,
                              footer + QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
        }
        return pages;
    }

private:
    /// Height of the table header repeated above block i when i begins a page.
    double repeatedHeight(std::size_t i) const {
        return blocks_[i].header >= 0 ? blocks_[static_cast<std::size_t>(blocks_[i].header)].height : 0.0;
    }

    QFont styled(bool bold) const {
        QFont f = painter_.font();
        f.setBold(bold);
        return f;
    }

    QPainter& painter_;
    QRectF area_;
    double line_ = 10;
    std::vector<Block> blocks_;
};

}  // namespace

int drawResultsPages(QPainter& painter, const QRectF& area, const std::function<bool()>& newPage,
                     const ResultsReport& r) {
    painter.save();
    PageLayout page(painter, area);
    const double line = page.line();
    page.text(QStringLiteral("Results"), true);
    page.text(QStringLiteral("Laboratory: ") + r.laboratory + QStringLiteral("    Operator: ") + r.operatorName);
    page.text(QStringLiteral("Method: ") + r.method);
    page.text(QStringLiteral("File: ") + r.file + QStringLiteral("    Measured: ") +
              readableTimeWithOffset(r.measuredAt));
    // Whether the results stand on what the history accounts for, before any of them is read.
    for (const QString& l : r.record)
        page.text(QStringLiteral("Record: ") + l, false, r.recordChanged ? failColor() : QColor(Qt::black));

    page.heading(QStringLiteral("Calibration"));
    for (const QString& l : r.calibrationLines) page.text(l);
    const Verdict& calibration = r.evaluation.calibration;
    page.text(acceptanceLine(calibration), false, calibration.pass() ? QColor(Qt::black) : failColor());
    page.text(detectionLimitText(r.evaluation.limits, r.unit));
    if (r.drawPlot) {
        const double plotHeight = std::min(area.height() * 0.3, line * 16);
        page.block(plotHeight, [&r, line](QPainter& p, const QRectF& box) {
            r.drawPlot(p, QRectF(box.left(), box.top() + line * 0.3, std::min(box.width(), box.height() * 1.6),
                                 box.height() - line * 0.3));
        });
    }

    page.heading(QStringLiteral("Samples"));
    if (r.evaluation.results.empty()) {
        page.text(QStringLiteral("none"));
    } else {
        const auto& results = r.evaluation.results;
        page.table(
            resultCells(r),
            [&results](std::size_t i) { return results[i].verdict.pass() ? QColor(Qt::black) : failColor(); },
            [&results](std::size_t i) {
                return results[i].verdict.pass() ? QStringList() : QStringList{results[i].verdict.reasonText()};
            });
    }

    page.heading(QStringLiteral("Excluded injections"));
    if (r.excluded.empty()) page.text(QStringLiteral("none"));
    for (const ExcludedInjection& x : r.excluded)
        page.text(QStringLiteral("Cycle %1, %2: %3").arg(x.cycle).arg(x.sample, x.reason));

    page.heading(QStringLiteral("Edit history"));
    if (r.history.empty()) page.text(QStringLiteral("none"));
    const std::optional<qsizetype> altered = firstAlteredHistoryLine(r.history);
    for (qsizetype i = 0; i < r.history.size(); ++i) {
        if (altered == i) page.text(alteredHistoryNote(i), false, failColor());
        page.text(historyLineText(r.history[i]), false, altered && i >= *altered ? failColor() : QColor(Qt::black));
    }

    const int pages = page.draw(newPage, r.file + QStringLiteral(", results    "));
    painter.restore();
    return pages;
}

}  // namespace quendra
