#include "report_page.h"

#include "base/numbers.h"
#include "graph/signal_graph.h"
#include "measurement/measurement_record.h"
#include "measurement/point_gaps.h"
#include "report/page_lines.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quendra {

int textHeight(const QFont& font, int dpiY) {
    if (font.pointSizeF() > 0) return roundToInt(font.pointSizeF() * dpiY / 72.0);
    return font.pixelSize();
}

QString valveLegend(const MeasurementRecord& record) {
    QString legend = QStringLiteral("Valves:");
    for (int row = 0; row < kValveCount; ++row)
        for (int v = 0; v < kValveCount; ++v)
            if (record.ValveUsed[v] && record.ValveRow[v] == row)
                legend += QStringLiteral("  V") + QString::number(v + 1);
    return legend;
}

ReportTextLayout layoutReportTexts(const PageGeometry& g, const ReportSettings& settings, const ReportTexts& texts,
                                   const MeasurementRecord& record, int headerHeight, int lineHeight) {
    ReportTextLayout layout;
    const int advance = roundToInt(1.1 * lineHeight);
    // Without the info block the valve text starts at the top margin, as if that block were empty.
    int y = g.top;
    auto add = [&](const QString& text) {
        layout.lines.push_back({y, text});
        y += advance;
    };
    if (settings.infoText) {
        layout.header = true;
        layout.headerY = g.top;
        y = g.top + headerHeight;
        layout.ruleY = y + 5;
        y += lineHeight;
        for (const QString& line : texts.info) add(line);
        add(QStringLiteral("File: ") + texts.fileName);
        add(QStringLiteral("Start of measurement: ") + texts.startText);
        add(QStringLiteral("Measurement period: ") + texts.period + u' ' + texts.periodUnit);
        add(QStringLiteral("Signal damping: ") + texts.damping + u' ' + texts.dampingUnit);
        add(QStringLiteral("Signal zero line: ") + texts.zero + u' ' + texts.zeroUnit);
        add(QStringLiteral("Cycle time: ") + texts.cycleTime + u' ' + texts.cycleTimeUnit);
        if (!texts.current.isEmpty())
            add(QStringLiteral("Current: ") + texts.current + u' ' + texts.currentUnit +
                QStringLiteral(", Electrodes: ") + QString::number(texts.electrodes));
        // The pump line keeps its place even when the pump is not in use.
        if (texts.usingPump)
            add(QStringLiteral("Pump: ") + texts.pump);
        else
            y += advance;
    }
    layout.valveTextFirst = static_cast<int>(layout.lines.size());
    if (settings.valveText) {
        for (const QString& line : texts.valveProgram) add(line);
    } else if (settings.valveGraph) {
        add(valveLegend(record));
    }
    return layout;
}

namespace {

QPen pen(const QColor& color, int width) {
    QPen p(color);
    p.setWidth(std::max(1, width));
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

QPen tracePen(const QColor& color, int width) {
    QPen p = pen(color, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// Dashes of about 0.75 mm with 0.25 mm gaps whatever the resolution, so that a grid line on a
// fine printer still reads as dashed.
QPen dashedPen(const QColor& color, int width, int dpi) {
    QPen p = pen(color, width);
    const double w = p.widthF();
    p.setDashPattern({std::max(1.0, dpi * 0.03 / w), std::max(1.0, dpi * 0.01 / w)});
    p.setCapStyle(Qt::FlatCap);
    return p;
}

// The outline of the rectangle whose right and bottom edges lie one pixel inside (x2, y2).
void outline(QPainter& p, int x1, int y1, int x2, int y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 - x1 < 1 || y2 - y1 < 1) return;
    p.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

// White over [x1, x2) x [y1, y2); `shift` undoes the stroke offset of a vector page.
void blank(QPainter& p, int x1, int y1, int x2, int y2, double shift) {
    if (x2 <= x1 || y2 <= y1) return;
    p.fillRect(QRectF(x1 - shift, y1 - shift, x2 - x1, y2 - y1), Qt::white);
}

// Text with its cell's top-left corner at (x, y).
void textOut(QPainter& p, int x, int y, const QString& text, double shift) {
    p.drawText(QPointF(x - shift, y + p.fontMetrics().ascent() - shift), text);
}

class PageDrawer {
public:
    PageDrawer(QPainter& painter, const PageDevice& device, const ReportSettings& settings,
               const MeasurementRecord& record, ReportProgress* progress)
        : p_(painter),
          device_(device),
          s_(settings),
          r_(record),
          progress_(progress),
          g_(pageGeometry(device, settings.margins, record)),
          cycle_(record.CycleTime > 0.0 ? record.CycleTime : kFallbackCycleTime),
          frameWidth_(std::max(1, settings.lineWidth / 2)),
          signalWidth_(std::max(1, settings.lineWidth)) {}

    void draw(const ReportTexts& texts);

private:
    // How far the masks reach beyond the printable area: a vector page keeps what is drawn in
    // the sliver between the printable size in whole pixels and the true paper edge.
    int outside() const { return 2 * signalWidth_ + 8; }
    void status(const char* text) {
        if (progress_) progress_->status(QString::fromLatin1(text));
    }
    void dataGraph(const ReportTexts& texts);
    void horizontalGrid();
    void signalLine();
    void valveGraph();
    void valveTrace(int valve, int top);
    void cycleLines(int yTop, int yBottom);
    void framesOverMasks();
    /// Top and bottom of the valve graph's frame.
    std::pair<int, int> valveGraphRows() const;
    void texts(const ReportTexts& texts, int ruleWidth);

    QPainter& p_;
    const PageDevice& device_;
    const ReportSettings& s_;
    const MeasurementRecord& r_;
    ReportProgress* progress_;
    const PageGeometry g_;
    const double cycle_;
    const int frameWidth_;
    const int signalWidth_;
    double shift_ = 0.0;
};

void PageDrawer::draw(const ReportTexts& texts) {
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, false);
    // On an image a line at row y fills the pixel row y, the one the masks leave uncovered. A
    // vector page (PDF, printer) centres the stroke on y instead, so that half of it would go under
    // a mask that ends at y: strokes are moved by half a pixel there, fills and texts are not.
    if (p_.paintEngine() && p_.paintEngine()->type() != QPaintEngine::Raster) {
        shift_ = 0.5;
        p_.translate(shift_, shift_);
    }
    p_.setBrush(Qt::NoBrush);
    p_.setFont(s_.font);
    // The rule under the header takes the width of the last pen the graphs used.
    int ruleWidth = 1;
    if (s_.dataGraph) {
        status("signal graph");
        dataGraph(texts);
        ruleWidth = signalWidth_;
    }
    if (s_.valveGraph) {
        status("valve graph");
        valveGraph();
        ruleWidth = frameWidth_;
    }
    framesOverMasks();
    this->texts(texts, ruleWidth);
    status("ready");
    p_.restore();
}

void PageDrawer::dataGraph(const ReportTexts& texts) {
    const int lineHeight = textHeight(s_.font, device_.dpiY);
    p_.setPen(pen(Qt::black, frameWidth_));
    outline(p_, g_.left, g_.graphTop, g_.rightEdge(), g_.bottomEdge());

    p_.setPen(s_.fontColor);
    textOut(p_, g_.left + 10, g_.graphTop + 5,
            QStringLiteral("Y axis: ") + texts.yMin + QStringLiteral(" .. ") + texts.yMax + u' ' + texts.yUnit, shift_);
    textOut(p_, g_.left + 10, g_.graphTop + 5 + lineHeight,
            QStringLiteral("X axis: ") + texts.xMin + QStringLiteral(" .. ") + texts.xMax + u' ' + texts.xUnit, shift_);

    if (s_.drawGrid) {
        p_.setPen(dashedPen(QColor(192, 192, 192), frameWidth_, device_.dpiX));
        cycleLines(g_.graphTop, g_.bottomEdge());
        horizontalGrid();
    }

    p_.setPen(pen(Qt::black, frameWidth_));
    if (r_.YMin * r_.YMax < 0.0) {
        const int y = g_.graphTop + roundToInt(r_.YMax * g_.signalScale);
        p_.drawLine(g_.left, y, g_.rightEdge(), y);
    }

    p_.setPen(tracePen(s_.lineColor, signalWidth_));
    signalLine();

    // Only the frame and what lies inside it stay. The band above the frame reaches down to the
    // frame's top row, so no part of the line is left standing just above it.
    const int o = outside();
    blank(p_, -o, -o, g_.width + o, g_.graphTop, shift_);
    blank(p_, -o, g_.bottomEdge(), g_.width + o, g_.height + o, shift_);
    blank(p_, -o, -o, g_.left, g_.height + o, shift_);
    blank(p_, g_.rightEdge(), -o, g_.width + o, g_.height + o, shift_);
}

void PageDrawer::framesOverMasks() {
    // On a vector page the masks lie right against the frames' outer edges (and the valve
    // graph's masks run the page's full height, past the data graph too), and whoever turns the
    // page into pixels later rounds both at a resolution of his own: a mask can then take a
    // frame's last pixel column or row. Drawn once more over all masks, the frames stay at any
    // resolution. On an image the masks never reach a frame's pixels.
    if (shift_ == 0.0) return;
    p_.setBrush(Qt::NoBrush);
    if (s_.dataGraph) {
        p_.setPen(pen(Qt::black, frameWidth_));
        outline(p_, g_.left, g_.graphTop, g_.rightEdge(), g_.bottomEdge());
    }
    if (s_.valveGraph) {
        const auto [top, bottom] = valveGraphRows();
        p_.setPen(pen(s_.frameColor, frameWidth_));
        outline(p_, g_.left, top, g_.rightEdge(), bottom);
    }
}

std::pair<int, int> PageDrawer::valveGraphRows() const {
    const int used = static_cast<int>(std::count(r_.ValveUsed.begin(), r_.ValveUsed.end(), true));
    const int bottom = g_.graphTop - g_.rowHeight;
    return {bottom - g_.rowHeight * used, bottom};
}

void PageDrawer::cycleLines(int yTop, int yBottom) {
    // Lines at every cycle end up to the first one at or beyond the axis end; those outside the
    // graph's columns are covered by its white margins anyway and are not drawn.
    const double count = std::max(1.0, std::ceil(r_.XMax / cycle_));
    const int pad = p_.pen().width() + 1;
    MultipleRange range = visibleMultiples(cycle_, g_, g_.left - pad, g_.rightEdge() + pad);
    range.first = std::max(range.first, 1.0);
    range.last = std::min(range.last, count);
    forEachColumnMultiple(cycle_, range, g_, [&](double, int x) { p_.drawLine(x, yTop, x, yBottom); });
}

void PageDrawer::horizontalGrid() {
    // The screen's decade grid on the box from the graph's top to its bottom edge; a line on the
    // top edge itself is left out.
    for (const GridLine& line : gridLines(r_.YMin, r_.YMax, g_.signalScale, g_.bottomEdge() - g_.graphTop)) {
        const int y = g_.graphTop + line.y;
        p_.drawLine(g_.left, y, g_.rightEdge(), y);
    }
}

void PageDrawer::signalLine() {
    const int count = r_.Points.count();
    if (count <= 0) return;
    // Segments that lie wholly left or right of the graph are covered by its white margins:
    // they are skipped, and the points beyond only start the next visible segment.
    const int pad = signalWidth_ + 1;
    const int xLo = g_.left - pad;
    const int xHi = g_.rightEdge() + pad;
    auto side = [&](int x) { return x < xLo ? -1 : (x > xHi ? 1 : 0); };

    ColumnPolyline line(p_);
    // A missing point breaks the line; the next measured one starts it, and its damping, afresh.
    bool broken = true;
    double damped = 0.0;
    int lastSide = 0;
    int lastPercent = -1;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            const int percent = roundToInt(i * 100.0 / count);
            if (percent != lastPercent && progress_) progress_->position(percent);
            lastPercent = percent;
        }
        const double value = r_.Points.values()[i];
        if (isMissing(value)) {
            broken = true;
            continue;
        }
        damped = broken ? value : damped * r_.DampingFactor + value * r_.DampingGain;
        const QPoint at(g_.x(r_.Points.times()[i]), g_.y(damped));
        const int s = side(at.x());
        if (broken || (s != 0 && s == lastSide))
            line.moveTo(at);
        else
            line.lineTo(at);
        broken = false;
        lastSide = s;
    }
    line.finish();
}

void PageDrawer::valveGraph() {
    const int h = g_.rowHeight;
    const auto [top, bottom] = valveGraphRows();
    const bool used = top < bottom;

    p_.setPen(pen(s_.frameColor, frameWidth_));
    outline(p_, g_.left, top, g_.rightEdge(), bottom);
    for (int v = 0; v < kValveCount; ++v) {
        if (!r_.ValveUsed[v]) continue;
        const int y = top + r_.ValveRow[v] * h;
        p_.drawLine(g_.left, y, g_.rightEdge(), y);
    }
    if (used) {
        p_.setPen(dashedPen(s_.frameColor, frameWidth_, device_.dpiX));
        cycleLines(top, bottom);
    }

    p_.setPen(tracePen(s_.valveColor, frameWidth_));
    for (int v = 0; v < kValveCount; ++v)
        if (r_.ValveUsed[v]) valveTrace(v, top);

    const int o = outside();
    blank(p_, -o, -o, g_.left, g_.height + o, shift_);
    blank(p_, g_.rightEdge(), -o, g_.width + o, g_.height + o, shift_);
}

void PageDrawer::valveTrace(int valve, int top) {
    const int h = g_.rowHeight;
    const int centre = top + roundToInt((r_.ValveRow[valve] + 0.6) * h);
    const int a = roundToInt(h * 0.4);
    const std::vector<double>& durations = r_.ValveGraph[valve];
    const int entries = static_cast<int>(durations.size());

    // Cycles start at 0 and go on while their start is not beyond the axis end; cycles narrower
    // than a pixel column are drawn once per column.
    const double lastCycle = std::max(0.0, std::floor(r_.XMax / cycle_));
    const int pad = p_.pen().width() + 1;
    MultipleRange range = visibleMultiples(cycle_, g_, g_.left - pad, g_.rightEdge() + pad);
    range.first = std::max(range.first - 1.0, 0.0);
    range.last = std::min(range.last, lastCycle);

    ColumnPolyline trace(p_);
    forEachColumnMultiple(cycle_, range, g_, [&](double k, int) {
        const double c = k * cycle_;
        int s = a;  // each cycle starts closed, at the row's lower level
        double e = 0.0;
        trace.moveTo(QPoint(g_.x(c), centre + s));
        for (int i = 0; i < 100; ++i) {
            const double b = e;
            e = b + (i < entries ? durations[i] : 0.0);
            if (e == b && i > 0) e = cycle_;  // the list has ended: the level holds to the cycle end
            if (e > cycle_) e = cycle_;
            trace.lineTo(QPoint(g_.x(c + b), centre + s));
            trace.lineTo(QPoint(g_.x(c + e), centre + s));
            s = -s;
            if (e >= cycle_) break;
        }
    });
    trace.finish();
}

void PageDrawer::texts(const ReportTexts& texts, int ruleWidth) {
    QFont header = s_.font;
    header.setPointSizeF(s_.font.pointSizeF() + 2.0);
    const ReportTextLayout layout =
        layoutReportTexts(g_, s_, texts, r_, textHeight(header, device_.dpiY), textHeight(s_.font, device_.dpiY));
    if (layout.header) {
        status("info text");
        p_.setFont(header);
        p_.setPen(Qt::black);
        textOut(p_, g_.left, layout.headerY, QStringLiteral("Quendra"), shift_);
        p_.setPen(pen(Qt::black, ruleWidth));
        p_.drawLine(g_.left, layout.ruleY, g_.rightEdge(), layout.ruleY);
        p_.setFont(s_.font);
    }
    p_.setPen(s_.fontColor);
    for (int i = 0; i < static_cast<int>(layout.lines.size()); ++i) {
        if (i == layout.valveTextFirst && s_.valveText) status("valve text");
        const ReportTextLayout::Line& line = layout.lines[static_cast<std::size_t>(i)];
        textOut(p_, g_.left, line.y, line.text, shift_);
    }
    if (s_.valveText && layout.valveTextFirst == static_cast<int>(layout.lines.size())) status("valve text");
}

}  // namespace

QString PageNumbers::text(int index) const {
    if (total <= 0) return QStringLiteral("Page %1").arg(first + index);
    return QStringLiteral("Page %1 of %2").arg(first + index).arg(total);
}

void drawPageFooter(QPainter& painter, const QRectF& area, const QString& text) {
    const double line = QFontMetricsF(painter.font(), painter.device()).height();
    painter.drawText(QRectF(area.left(), area.bottom() - line, area.width(), line), Qt::AlignRight | Qt::AlignBottom,
                     text);
}

void drawFooterBelow(QPainter& painter, const QRectF& area, const QString& text) {
    const double line = QFontMetricsF(painter.font(), painter.device()).height();
    drawPageFooter(painter, area.adjusted(0, 0, 0, line * kFooterLines), text);
}

int countReportPages(const ReportPageDrawer& drawer, const QPageLayout& layout, int resolution, const QFont& font,
                     const QRectF& area) {
    QBuffer discarded;
    discarded.open(QIODevice::WriteOnly);
    QPdfWriter writer(&discarded);
    writer.setResolution(resolution);
    writer.setPageLayout(layout);
    QPainter painter(&writer);
    painter.setFont(font);
    int pages = 1;
    drawer(
        painter, area, [&] { return writer.newPage() && ++pages > 0; }, PageNumbers{});
    return pages;
}

void drawReportPage(QPainter& painter, const PageDevice& device, const ReportSettings& settings,
                    const MeasurementRecord& record, const ReportTexts& texts, ReportProgress* progress) {
    PageDrawer(painter, device, settings, record, progress).draw(texts);
}

}  // namespace quendra
