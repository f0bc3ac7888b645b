/*
 * Lays the results of one measurement out on pages and paints them. drawResultsPages queues the
 * report from top to bottom in a PageLayout, which settles the height of each piece at once but
 * keeps its painting as a function for later. PageLayout::draw then finds where pages begin, from
 * the heights alone, and runs the functions page by page. The heights hold only for the font and
 * device the painter had while queueing, so neither may change before draw(). What the functions
 * refer to must live until then too.
 */
#include "analysis/results_pages.h"

#include "analysis/column_numbers.h"
#include "analysis/iso_time.h"
#include "analysis/number_text.h"
#include "analysis/table_bands.h"
#include "base/numbers.h"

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
    // Empty for a plain gap, so it must be tested before a call.
    std::function<void(QPainter&, const QRectF&)> draw;
    bool keepWithNext = false;   ///< a heading stays with what follows it
    std::ptrdiff_t header = -1;  ///< a table row: its table's header, repeated atop a page it begins
};

QString unitSuffix(const QString& unit) { return unit.isEmpty() ? QString() : QStringLiteral(" (") + unit + u')'; }

QString numberText(double v) { return QString::fromStdString(shortestText(v)); }

/// The cells of the per-sample table: a header row naming each column's unit, then one row per
/// result. Each column of numbers is in one notation, each value with the digits its uncertainty
/// supports: concentrations by their 95 % interval, the mean response by its SD.
std::vector<QStringList> resultCells(const ResultsReport& r) {
    const QString c = unitSuffix(r.unit);
    std::vector<QStringList> rows;
    rows.push_back({QStringLiteral("Sample"), QStringLiteral("Type"), QStringLiteral("n"),
                    QStringLiteral("Mean") + unitSuffix(r.responseUnit), QStringLiteral("RSD (%)"),
                    QStringLiteral("Nominal") + c, QStringLiteral("Found") + c, QStringLiteral("Low 95 %") + c,
                    QStringLiteral("High 95 %") + c, QStringLiteral("Dilution (×)"), QStringLiteral("Reported") + c,
                    QStringLiteral("Recovery (%)"), QStringLiteral("Status")});
    const std::size_t n = r.evaluation.results.size();
    // A column is formatted as a whole, so its values are gathered before any row is built. NaN
    // stands for a value or an uncertainty that is not there.
    std::vector<double> mean(n), sd(n), rsd(n), found(n), low(n), high(n), halfWidth(n), reported(n),
        reportedHalfWidth(n), recovery(n), recoveryHalfWidth(n);
    const double none = std::nan("");
    for (std::size_t i = 0; i < n; ++i) {
        const LabResult& x = r.evaluation.results[i];
        const ReplicateStats& s = x.reading.stats;
        mean[i] = s.mean;
        sd[i] = s.count > 1 ? s.sd : none;
        rsd[i] = s.rsdPercent;
        const bool valid = x.found.valid;
        found[i] = valid ? x.found.concentration : none;
        low[i] = valid ? x.found.low : none;
        high[i] = valid ? x.found.high : none;
        // Half the 95 % interval serves as the uncertainty: limits of 9.6 and 10.4 give 0.4.
        halfWidth[i] = valid ? (x.found.high - x.found.low) / 2 : none;
        reported[i] = x.reportedValue;
        // The reported value has the dilution applied, so its uncertainty grows with it: 0.4 at a
        // dilution of 5 is 2. An invalid result stays NaN through the product.
        reportedHalfWidth[i] = halfWidth[i] * x.reading.dilution;
        recovery[i] = x.recoveryPercent;
        // Recovery gets the same relative uncertainty as the found value: with a recovery of 98 %,
        // 9.8 found and a half-width of 0.4 it is 98 * 0.4 / 9.8 = 4. A found value of 0 has no
        // relative uncertainty and would be divided by.
        recoveryHalfWidth[i] = valid && found[i] != 0 ? recovery[i] * halfWidth[i] / std::fabs(found[i]) : none;
    }
    const QStringList meanText = columnNumbers(mean, sd, 4), rsdText = columnNumbers(rsd, {}, 2),
                      foundText = columnNumbers(found, halfWidth, 4), lowText = columnNumbers(low, halfWidth, 4),
                      highText = columnNumbers(high, halfWidth, 4),
                      reportedText = columnNumbers(reported, reportedHalfWidth, 4),
                      recoveryText = columnNumbers(recovery, recoveryHalfWidth, 3);
    for (std::size_t i = 0; i < n; ++i) {
        const LabResult& x = r.evaluation.results[i];
        const GroupReading& g = x.reading;
        const auto k = static_cast<qsizetype>(i);
        // A qualified result ("< LOQ") is printed as the evaluation words it.
        const QString words = x.reportedText();
        // The column's own text replaces the wording only when that is a number; an empty wording
        // stays empty.
        const bool number = parseNumber(words).errorPos == 0 && !words.isEmpty();
        rows.push_back({g.name, sampleTypeCaption(g.type), QString::number(g.stats.count), meanText[k], rsdText[k],
                        g.concentration ? numberText(*g.concentration) : QString(), foundText[k], lowText[k],
                        highText[k], numberText(g.dilution), number ? reportedText[k] : words, recoveryText[k],
                        x.statusText()});
    }
    return rows;
}

/// The sequence as typed: each line's sample, type, nominal value, replicates, dilution, pause and
/// comment.
std::vector<QStringList> sequenceCells(const ResultsReport& r) {
    std::vector<QStringList> rows;
    rows.push_back({QStringLiteral("Line"), QStringLiteral("Sample"), QStringLiteral("Type"),
                    QStringLiteral("Nominal") + unitSuffix(r.unit), QStringLiteral("Replicates"),
                    QStringLiteral("Dilution (×)"), QStringLiteral("Pause"), QStringLiteral("Comment")});
    int line = 0;
    for (const SequenceEntry& e : r.sequence)
        rows.push_back({QString::number(++line), e.name,
                        sampleTypeCaption(effectiveSampleType(e.type, e.concentration.has_value())),
                        e.concentration ? numberText(*e.concentration) : QString(), QString::number(e.replicates),
                        numberText(e.dilution), e.pauseBefore ? QStringLiteral("yes") : QString(), e.comment});
    return rows;
}

// Collects blocks from top to bottom and paints them all in draw(). It holds the painter by
// reference, so the painter must outlive it.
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
        // Measured with the width and wrapping used to draw it, or the text would run into the
        // next block. The height of 1e9 sets no practical limit.
        const QRectF need = fm.boundingRect(QRectF(0, 0, area_.width(), 1e9), Qt::TextWordWrap | Qt::AlignLeft, text);
        // At least one line, so that an empty text still takes its place. The function holds
        // copies of the text, font and colour, as it runs after this call has returned.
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

    // Gap and title are both tied to what follows, so the three move to a new page as one.
    void heading(const QString& text) {
        space(0.5);
        this->text(text, true, Qt::black, true);
    }

    // A gap paints nothing and is kept with the next block, so it moves to a new page along with
    // the block it stands before.
    void space(double lines) { blocks_.push_back({line_ * lines, {}, true}); }

    void block(double height, std::function<void(QPainter&, const QRectF&)> draw) {
        blocks_.push_back({height, std::move(draw), false});
    }

    /// A table: columns as wide as their widest cell, in a smaller type where they would not fit,
    /// down to kSmallestTablePoints; wider still, it is split into bands of columns, each beginning
    /// with the first. `rowColour` gives the colour of each row after the header, `after` the lines
    /// that follow a row (in the first band).
    void table(const std::vector<QStringList>& rows, const std::function<QColor(std::size_t)>& rowColour,
               const std::function<QStringList(std::size_t)>& after) {
        // Needs at least the header row, whose length sets the number of columns. The header is
        // measured in bold, as it is drawn, and a row with fewer cells leaves the other widths
        // alone.
        const auto widthsIn = [&](const QFont& font) {
            QFont bold = font;
            bold.setBold(true);
            const QFontMetricsF fm(font, painter_.device()), boldFm(bold, painter_.device());
            std::vector<double> widths(static_cast<std::size_t>(rows.front().size()), 0.0);
            for (std::size_t r = 0; r < rows.size(); ++r)
                for (qsizetype c = 0; c < rows[r].size() && c < static_cast<qsizetype>(widths.size()); ++c)
                    widths[static_cast<std::size_t>(c)] = std::max(
                        widths[static_cast<std::size_t>(c)], (r == 0 ? boldFm : fm).horizontalAdvance(rows[r][c]));
            return widths;
        };
        std::vector<double> widths = widthsIn(painter_.font());
        // The width needed in the painter's own font, with a small gap for each column, is what
        // tableFont goes by; the columns are then measured anew in the font it chose.
        double needed = 0;
        for (double w : widths) needed += w + line_ * 0.4;
        const QFont font = tableFont(painter_.font(), painter_.device(), needed, area_.width());
        widths = widthsIn(font);
        const double row = QFontMetricsF(font, painter_.device()).height();
        const double minimumGap = row * 0.4;
        const auto bands = columnBands(widths, minimumGap, area_.width(), 1);
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const std::vector<std::size_t>& band = bands[b];
            double used = 0;
            for (const std::size_t c : band) used += widths[c];
            // The free width is shared out among the columns, between 0.4 and 2 row heights each.
            // On 500 units with 380 used by 6 columns and rows of 12, each gets 120 / 6 = 20; with
            // only 200 used it would be 50 and is held to 24.
            const double gap =
                std::max(minimumGap, std::min(row * 2, (area_.width() - used) / static_cast<double>(band.size())));
            if (b > 0) space(0.5);
            // Taken after the gap, so that it is the index of this band's header row. The rows
            // below carry it for draw() to repeat the header; the header itself carries -1 and is
            // kept with the first row.
            const auto headerIndex = static_cast<std::ptrdiff_t>(blocks_.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const QStringList& cells = rows[i];
                const QColor colour = i == 0 ? QColor(Qt::black) : rowColour(i - 1);
                const bool header = i == 0;
                // Everything is captured by value, `cells` and `band` included, because the lists
                // they refer to may be gone when draw() runs.
                blocks_.push_back({row,
                                   [=](QPainter& p, const QRectF& r) {
                                       p.save();
                                       QFont f = font;
                                       f.setBold(header);
                                       p.setFont(f);
                                       p.setPen(colour);
                                       double x = r.left();
                                       for (const std::size_t c : band) {
                                           const QString cell = static_cast<qsizetype>(c) < cells.size()
                                                                    ? cells[static_cast<qsizetype>(c)]
                                                                    : QString();
                                           p.drawText(QRectF(x, r.top(), widths[c] + gap, r.height()),
                                                      Qt::AlignLeft | Qt::AlignTop, cell);
                                           x += widths[c] + gap;
                                       }
                                       if (header) {
                                           // A pen of width 0 is one pixel wide at any scale.
                                           p.setPen(QPen(Qt::black, 0));
                                           p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
                                       }
                                       p.restore();
                                   },
                                   header, header ? -1 : headerIndex});
                // Later bands go through the same rows again, so without this test the notes would
                // be printed once per band.
                if (!header && b == 0)
                    for (const QString& extra : after(i - 1)) text(QStringLiteral("    ") + extra, false, colour);
            }
        }
    }

    /// The lines to sign on paper: each role with a line for the name and one for the date, kept
    /// together on one page.
    void signatures(const QStringList& roles) {
        // 2.2 lines for each role: three roles take 6.6 lines, with their baselines 1.4, 3.6 and
        // 5.8 lines below the top.
        const double height = line_ * 2.2 * static_cast<double>(roles.size());
        blocks_.push_back({height, [=, line = line_](QPainter& p, const QRectF& r) {
                               p.save();
                               const QFontMetricsF fm(p.font(), p.device());
                               double labels = 0;
                               for (const QString& role : roles) labels = std::max(labels, fm.horizontalAdvance(role));
                               const double dateLabel = fm.horizontalAdvance(QStringLiteral("Date:"));
                               const double nameEnd = r.left() + r.width() * 0.62;
                               double y = r.top() + line * 1.4;
                               for (const QString& role : roles) {
                                   p.drawText(QPointF(r.left(), y), role);
                                   p.drawLine(QPointF(r.left() + labels + line, y), QPointF(nameEnd, y));
                                   p.drawText(QPointF(nameEnd + line, y), QStringLiteral("Date:"));
                                   p.drawLine(QPointF(nameEnd + line * 1.5 + dateLabel, y), QPointF(r.right(), y));
                                   y += line * 2.2;
                               }
                               p.restore();
                           }});
    }

    /// Splits the blocks into pages and draws them; returns the pages drawn.
    int draw(const std::function<bool()>& newPage, const QString& footer, std::optional<PageNumbers> numbers) {
        const double bottom = area_.bottom() - line_ * kFooterLines;  // room for the page number
        // Indexes of the blocks that begin a page. The breaks are all found before anything is
        // painted, because the page numbers may need the total.
        std::vector<std::size_t> pageStarts = {0};
        double y = area_.top();
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            // A heading moves to the next page together with what follows it.
            double need = blocks_[i].height;
            // Follows the chain of kept blocks: a gap of 0.5 lines, a heading of 1 and a text of 1
            // need 2.5 lines together.
            for (std::size_t k = i; k + 1 < blocks_.size() && blocks_[k].keepWithNext; ++k)
                need += blocks_[k + 1].height;
            // A block that already begins the page is placed there whatever its height, so no page
            // is left empty.
            if (y + need > bottom && i > pageStarts.back()) {
                pageStarts.push_back(i);
                // Room for the table header that the painting loop repeats here; both must count
                // the same height, or the rows would reach into the footer.
                y = area_.top() + repeatedHeight(i);
            }
            y += blocks_[i].height;
        }
        const auto pages = static_cast<int>(pageStarts.size());
        for (int page = 0; page < pages; ++page) {
            // The first page is taken as open already. When no new page can be had, `page` is the
            // number of those finished: 2 if the third fails.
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
            // Without numbers from the caller the pages count from 1 to their own total.
            drawPageFooter(painter_, area_, footer + numbers.value_or(PageNumbers{1, pages}).text(page));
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
    // Only ever appended to, since rows refer to their header by its index here.
    std::vector<Block> blocks_;
};

}  // namespace

// Starts from the font the painter comes with, and restores the painter's state at the end.
// Returns the pages really drawn, fewer than were laid out when `newPage` fails.
int drawResultsPages(QPainter& painter, const QRectF& area, const std::function<bool()>& newPage,
                     const ResultsReport& r, std::optional<PageNumbers> numbers) {
    painter.save();
    PageLayout page(painter, area);
    const double line = page.line();
    page.text(QStringLiteral("Results"), true);
    page.text(QStringLiteral("Laboratory: ") + r.laboratory + QStringLiteral("    Operator: ") + r.operatorName);
    page.text(QStringLiteral("Method: ") + r.method + QStringLiteral("    Program: ") + r.program);
    page.text(QStringLiteral("File: ") + r.file + QStringLiteral("    Measured: ") +
              readableTimeWithOffset(r.measuredAt) +
              (r.measuredAt.isValid() && r.measuredAtApproximate ? QStringLiteral(" (approximate)") : QString()));
    // Whether the results stand on what the history accounts for, before any of them is read.
    for (const QString& l : r.record)
        page.text(QStringLiteral("Record: ") + l, false, r.recordChanged ? failColor() : QColor(Qt::black));

    page.heading(QStringLiteral("Calibration"));
    for (const QString& l : r.calibrationLines) page.text(l);
    const Verdict& calibration = r.evaluation.calibration;
    page.text(acceptanceLine(calibration), false, calibration.pass() ? QColor(Qt::black) : failColor());
    page.text(detectionLimitText(r.evaluation.limits, r.unit));
    if (r.drawPlot) {
        // At most 30 % of the area's height: with a height of 800 and lines of 14, the 16 lines
        // make 224 and win over 240. The plot is then no wider than 1.6 times the height of its
        // box.
        const double plotHeight = std::min(area.height() * 0.3, line * 16);
        // Holds `r` by reference, so page.draw has to run before this function returns, as it does
        // below.
        page.block(plotHeight, [&r, line](QPainter& p, const QRectF& box) {
            r.drawPlot(p, QRectF(box.left(), box.top() + line * 0.3, std::min(box.width(), box.height() * 1.6),
                                 box.height() - line * 0.3));
        });
    }

    page.heading(QStringLiteral("Sequence"));
    if (r.sequence.empty())
        page.text(QStringLiteral("none"));
    else
        page.table(
            sequenceCells(r), [](std::size_t) { return QColor(Qt::black); }, [](std::size_t) { return QStringList(); });

    page.heading(QStringLiteral("Samples"));
    if (r.evaluation.results.empty()) {
        page.text(QStringLiteral("none"));
    } else {
        const auto& results = r.evaluation.results;
        page.table(
            resultCells(r),
            [&results](std::size_t i) { return results[i].verdict.pass() ? QColor(Qt::black) : failColor(); },
            [&results](std::size_t i) {
                // The reasons of a failure or a skip, then what a reviewer should know all the same.
                const LabResult& x = results[i];
                // A skipped sample can pass its verdict and still has its reason printed; warnings
                // follow in either case.
                QStringList notes = x.verdict.pass() && !x.skipped ? QStringList() : QStringList{x.reasonText()};
                return notes << x.warnings;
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

    // The heading is kept with the block after it, so the title and the lines to sign share a
    // page.
    page.heading(QStringLiteral("Signatures"));
    page.signatures({QStringLiteral("Analysed by:"), QStringLiteral("Reviewed by:"), QStringLiteral("Approved by:")});

    const int pages = page.draw(newPage, r.file + QStringLiteral(", results    "), numbers);
    painter.restore();
    return pages;
}

}  // namespace quendra
