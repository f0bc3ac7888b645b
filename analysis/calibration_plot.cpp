#include "analysis/calibration_plot.h"

#include "analysis/number_text.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace quendra {

namespace {

QColor rgb(unsigned c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

QString significant(double v, int digits = 4) { return QString::fromStdString(significantText(v, digits)); }

bool areaQuantity(const CalibrationSettings& s) { return s.quantity == PeakQuantity::Area; }

}  // namespace

CalibrationPlotRanges calibrationPlotRanges(const PeakSummary& s) {
    CalibrationPlotRanges r;
    if (!s.fit.valid) return r;
    double x0 = s.fit.minX, x1 = s.fit.maxX;
    double y0 = INFINITY, y1 = -INFINITY;
    for (const CalibrationPoint& p : s.standards) {
        if (!std::isfinite(calibrationAbscissa(s.fit.model, p.concentration))) continue;
        y0 = std::min(y0, p.response);
        y1 = std::max(y1, p.response);
    }
    for (const SampleGroup& g : s.groups) {
        if (!g.unknown.valid) continue;
        const double x = calibrationAbscissa(s.fit.model, g.unknown.concentration);
        if (!std::isfinite(x)) continue;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, g.stats.mean);
        y1 = std::max(y1, g.stats.mean);
    }
    for (double x : {x0, x1}) {
        y0 = std::min(y0, s.fit.intercept + s.fit.slope * x);
        y1 = std::max(y1, s.fit.intercept + s.fit.slope * x);
    }
    if (!(y1 > y0)) {
        y0 -= 1e-3;
        y1 += 1e-3;
    }
    const double px = (x1 - x0) / 20, py = (y1 - y0) / 20;
    r = {true, x0 - px, x1 + px, y0 - py, y1 + py};
    return r;
}

QPointF calibrationPlotPoint(const CalibrationPlotRanges& r, const QRectF& f, double x, double y) {
    return {f.left() + (x - r.xMin) / (r.xMax - r.xMin) * f.width(),
            f.bottom() - (y - r.yMin) / (r.yMax - r.yMin) * f.height()};
}

void drawCalibrationPlot(QPainter& painter, const QRectF& area, const PeakSummary& s,
                         const CalibrationSettings& settings, const QString& unit) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetricsF fm(painter.font());
    const double line = fm.height();
    const QRectF frame = area.adjusted(line * 0.5, line * 0.5, -line * 0.5, -line * 2.2);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    const CalibrationPlotRanges r = calibrationPlotRanges(s);
    if (!r.valid) {
        painter.drawText(frame, Qt::AlignCenter, QStringLiteral("No calibration"));
        painter.restore();
        return;
    }
    painter.setClipRect(frame);
    // The fitted line across the whole plot.
    painter.setPen(QPen(rgb(kFitColor), std::max(1.0, line / 10)));
    painter.drawLine(calibrationPlotPoint(r, frame, r.xMin, s.fit.intercept + s.fit.slope * r.xMin),
                     calibrationPlotPoint(r, frame, r.xMax, s.fit.intercept + s.fit.slope * r.xMax));
    const double dot = std::max(2.0, line / 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb(kStandardColor));
    for (const CalibrationPoint& p : s.standards) {
        const double x = calibrationAbscissa(s.fit.model, p.concentration);
        if (std::isfinite(x)) painter.drawEllipse(calibrationPlotPoint(r, frame, x, p.response), dot, dot);
    }
    for (const SampleGroup& g : s.groups) {
        if (!g.unknown.valid) continue;
        const double x = calibrationAbscissa(s.fit.model, g.unknown.concentration);
        if (!std::isfinite(x)) continue;
        const QPointF at = calibrationPlotPoint(r, frame, x, g.stats.mean);
        const double lo = calibrationAbscissa(s.fit.model, g.unknown.low);
        const double hi = calibrationAbscissa(s.fit.model, g.unknown.high);
        if (std::isfinite(lo) && std::isfinite(hi)) {
            painter.setPen(QPen(rgb(kUnknownColor), std::max(1.0, line / 10)));
            painter.drawLine(calibrationPlotPoint(r, frame, lo, g.stats.mean), calibrationPlotPoint(r, frame, hi, g.stats.mean));
            painter.setPen(Qt::NoPen);
        }
        painter.setBrush(rgb(kUnknownColor));
        painter.drawRect(QRectF(at.x() - dot, at.y() - dot, 2 * dot, 2 * dot));
    }
    painter.setClipping(false);
    painter.setPen(QPen(Qt::black, 0));
    const bool nernst = s.fit.model == CalibrationModel::Nernstian;
    const auto xText = [&](double x) { return significant(nernst ? std::pow(10.0, x) : x); };
    const double scale = 1000.0;  // responses are shown in mV or mV·s
    const QRectF below(frame.left(), frame.bottom() + line * 0.1, frame.width(), line);
    painter.drawText(below, Qt::AlignLeft | Qt::AlignTop, xText(r.xMin));
    painter.drawText(below, Qt::AlignRight | Qt::AlignTop, xText(r.xMax));
    painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop,
                     (nernst ? QStringLiteral("Concentration, log scale (") : QStringLiteral("Concentration (")) +
                         unit + u')');
    const QRectF inside = frame.adjusted(line * 0.3, line * 0.1, -line * 0.3, -line * 0.1);
    const QString yUnit = areaQuantity(settings) ? QStringLiteral(" mV s") : QStringLiteral(" mV");
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignTop, significant(r.yMax * scale) + yUnit);
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignBottom, significant(r.yMin * scale) + yUnit);
    painter.restore();
}

QStringList calibrationText(const PeakSummary& s, const CalibrationSettings& settings, const QString& unit) {
    QStringList lines;
    const bool nernst = settings.model == CalibrationModel::Nernstian;
    const bool area = areaQuantity(settings);
    if (!s.fit.valid) {
        lines << QStringLiteral("No calibration: at least two standards of different concentration are needed.");
        return lines;
    }
    const QString q = area ? QStringLiteral("mV s") : QStringLiteral("mV");
    const QString per = nernst ? QStringLiteral(" per decade") : QStringLiteral(" per ") + unit;
    lines << (nernst ? QStringLiteral("Nernstian: response = intercept + slope × log10 c")
                     : QStringLiteral("Linear: response = intercept + slope × c")) +
                 QStringLiteral(", %1 standards").arg(s.fit.count);
    QString slope = QStringLiteral("Slope ") + significant(s.fit.slope * 1000, 5) + u' ' + q + per;
    // Two standards fit exactly and leave no spread to estimate the error from.
    if (std::isfinite(s.fit.slopeError))
        slope += QStringLiteral(" ± ") + significant(s.fit.slopeError * 1000, 3) + QStringLiteral(" (standard error)");
    lines << slope;
    lines << QStringLiteral("Intercept ") + significant(s.fit.intercept * 1000, 5) + u' ' + q +
                 QStringLiteral(", r² ") + QString::fromStdString(fixedOrEmpty(s.fit.rSquared, 5));
    if (nernst && !area)
        lines << QStringLiteral("Ideal slope at z = ") + significant(settings.charge) + QStringLiteral(" and ") +
                     significant(settings.celsius) + QStringLiteral(" °C: ") +
                     QString::fromStdString(fixedOrEmpty(theoreticalNernstSlope(settings.charge, settings.celsius), 2)) +
                     QStringLiteral(" mV per decade");
    return lines;
}

}  // namespace quendra
