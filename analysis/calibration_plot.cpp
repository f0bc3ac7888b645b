/*
 * Turns a summary of a calibration into a picture and into lines of text. The axis ranges come
 * first, in the fit's own abscissa (c or log10 c) and in raw response units; ticks, frame and
 * markers are then derived from them, and one mapping function places every marker and curve point
 * in the frame. Concentrations go through calibrationAbscissa before they are placed, so a
 * logarithmic model needs no separate drawing path. Responses are multiplied by 1000 only where
 * they become labels or text. The text function works from the fit directly and does not use the
 * ranges.
 */
#include "analysis/calibration_plot.h"

#include "analysis/number_text.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quendra {

namespace {

// Unpacks a 0xRRGGBB number: 0x336699 gives red 51, green 102, blue 153.
QColor rgb(unsigned c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

QString significant(double v, int digits = 4) { return QString::fromStdString(significantText(v, digits)); }

bool areaQuantity(const CalibrationSettings& s) { return s.quantity == PeakQuantity::Area; }

QString weightingName(CalibrationWeighting weighting) {
    return weighting == CalibrationWeighting::InverseXSquared ? QStringLiteral("1/x²") : QStringLiteral("1/x");
}

/// Straight pieces the fitted curve is drawn with; a parabola over the plot looks smooth with these.
constexpr int kCurveSegments = 48;

}  // namespace

// Callers must test `valid` before using the limits, which are set only for a valid fit. A valid
// fit has standards at different abscissas, so the x span is above zero even before the margin is
// added.
CalibrationPlotRanges calibrationPlotRanges(const PeakSummary& s) {
    CalibrationPlotRanges r;
    if (!s.fit.valid) return r;
    double x0 = s.fit.minX, x1 = s.fit.maxX;
    // Starting from the infinities lets the first response set both limits. A NaN response changes
    // neither, because std::min and std::max keep their first argument when the comparison is
    // false.
    double y0 = INFINITY, y1 = -INFINITY;
    for (const CalibrationPoint& p : s.standards) {
        if (!std::isfinite(calibrationAbscissa(s.fit.model, p.concentration))) continue;
        y0 = std::min(y0, p.response);
        y1 = std::max(y1, p.response);
    }
    // Unknowns read outside the standards' range widen the plot so that their markers stay
    // visible. Only the value itself counts here, not its confidence limits.
    for (const SampleGroup& g : s.groups) {
        if (!g.unknown.valid) continue;
        const double x = calibrationAbscissa(s.fit.model, g.unknown.concentration);
        if (!std::isfinite(x)) continue;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, g.stats.mean);
        y1 = std::max(y1, g.stats.mean);
    }
    // This has to follow the loop over the groups, since it samples the curve over the final x0 to
    // x1. A parabola can peak between two standards, higher than any measured response, and would
    // otherwise be cut off.
    for (int i = 0; i <= kCurveSegments; ++i) {
        const double y = s.fit.responseAt(x0 + (x1 - x0) * i / kCurveSegments);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // A flat line with equal responses has no height, and calibrationPlotPoint would divide by
    // zero. A response of 0.1 throughout gives 0.099 to 0.101 here.
    if (!(y1 > y0)) {
        y0 -= 1e-3;
        y1 += 1e-3;
    }
    // A margin of 5 % on each side keeps the outermost markers off the frame: 0 to 10 becomes -0.5
    // to 10.5.
    const double px = (x1 - x0) / 20, py = (y1 - y0) / 20;
    r = {true, x0 - px, x1 + px, y0 - py, y1 + py};
    return r;
}

// Maps linearly from the ranges to the frame `f`. Y is measured up from the bottom because painter
// coordinates grow downwards. Both spans of `r` must be non-zero. With x from 0 to 10 and a frame
// starting at 100 and 200 wide, x = 2.5 lands at 150.
QPointF calibrationPlotPoint(const CalibrationPlotRanges& r, const QRectF& f, double x, double y) {
    return {f.left() + (x - r.xMin) / (r.xMax - r.xMin) * f.width(),
            f.bottom() - (y - r.yMin) / (r.yMax - r.yMin) * f.height()};
}

// Returns round multiples of one step inside min to max, or nothing for an empty or non-finite
// range. The step is never smaller than the span over `most`, so there are at most `most` + 1
// ticks.
std::vector<double> calibrationPlotTicks(double min, double max, int most) {
    std::vector<double> ticks;
    if (!(max > min) || !std::isfinite(min) || !std::isfinite(max) || most < 2) return ticks;
    // For 0 to 23 with `most` 5, rough is 4.6 and magnitude 1; 1, 2 and 2.5 are too small, so the
    // step is 5 and the ticks are 0, 5, 10, 15 and 20.
    const double rough = (max - min) / most;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (f * magnitude >= rough) {
            step = f * magnitude;
            break;
        }
    // Each tick is computed as k × step rather than by adding steps up, so rounding errors do not
    // accumulate. The small tolerance keeps a last tick that rounding has pushed just past max.
    for (double k = std::ceil(min / step); k * step <= max + step * 1e-9; k += 1.0) {
        const double t = k * step;
        // Also replaces the negative zero that std::ceil gives for a slightly negative min, which
        // could otherwise show up as "-0".
        ticks.push_back(std::fabs(t) < step * 1e-9 ? 0.0 : t);
    }
    return ticks;
}

// Every early return must restore the painter, because its state is saved on entry and the caller
// goes on using it.
void drawCalibrationPlot(QPainter& painter, const QRectF& area, const PeakSummary& s,
                         const CalibrationSettings& settings, const QString& unit) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Measured on the painter's own device: a printer has many more pixels per point than a screen.
    const QFontMetricsF fm(painter.font(), painter.device());
    const double line = fm.height();
    const CalibrationPlotRanges r = calibrationPlotRanges(s);
    const bool logScale = calibrationModelRow(s.fit.model).logAbscissa();
    const double scale = 1000.0;  // responses are shown in mV or mV·s

    // Tick labels stand outside the frame, so no point is ever written over.
    const std::vector<double> yTicks =
        r.valid ? calibrationPlotTicks(r.yMin * scale, r.yMax * scale, 5) : std::vector<double>{};
    std::vector<double> xTicks;
    if (r.valid && logScale) {
        // Ticks are whole decades: a range of -3.2 to -0.9 gives -3, -2 and -1, labelled 0.001,
        // 0.01 and 0.1. A range holding fewer than two decades falls back to evenly spaced
        // exponents.
        for (double d = std::ceil(r.xMin); d <= r.xMax; d += 1.0) xTicks.push_back(d);
        if (xTicks.size() < 2) xTicks = calibrationPlotTicks(r.xMin, r.xMax, 3);
    } else if (r.valid) {
        xTicks = calibrationPlotTicks(r.xMin, r.xMax, 4);
    }
    const auto xText = [&](double x) { return significant(logScale ? std::pow(10.0, x) : x, 3); };
    // The widest y label decides where the frame starts, so the ticks must be known before the
    // frame is laid out.
    double labelWidth = 0;
    for (double t : yTicks) labelWidth = std::max(labelWidth, fm.horizontalAdvance(significant(t, 4)));
    // The bottom margin of 2.4 lines holds the tick (0.3), the tick label (1) and the axis title
    // (1). The top margin holds the name of the response.
    const QRectF frame = area.adjusted(labelWidth + line * 0.6, line * 1.3, -line * 0.8, -line * 2.4);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    // An area too small for its labels leaves no frame, and nothing is drawn. Written as a
    // negation, the test catches NaN as well.
    if (!(frame.width() > 0) || !(frame.height() > 0)) {
        painter.restore();
        return;
    }
    painter.drawRect(frame);
    if (!r.valid) {
        painter.drawText(frame, Qt::AlignCenter, QStringLiteral("No calibration"));
        painter.restore();
        return;
    }

    const double tick = line * 0.3;
    for (double t : yTicks) {
        // The y ticks were chosen in displayed units, so they are divided by `scale` to get back
        // to the units of the ranges.
        const double y = calibrationPlotPoint(r, frame, r.xMin, t / scale).y();
        painter.drawLine(QPointF(frame.left() - tick, y), QPointF(frame.left(), y));
        painter.drawText(QRectF(area.left(), y - line / 2, labelWidth + line * 0.2, line),
                         Qt::AlignRight | Qt::AlignVCenter, significant(t, 4));
    }
    // X labels are left out where they would run into the one before.
    double lastRight = -INFINITY;
    for (double t : xTicks) {
        const double x = calibrationPlotPoint(r, frame, t, r.yMin).x();
        painter.drawLine(QPointF(x, frame.bottom()), QPointF(x, frame.bottom() + tick));
        const QString text = xText(t);
        const double w = fm.horizontalAdvance(text);
        // Only the label is skipped; its tick is already drawn. `lastRight` moves only when a
        // label is written, so each is compared with the last visible one. With a line height of
        // 10 and a label ending at 115, the next must start at 120 or later.
        if (x - w / 2 < lastRight + line * 0.5) continue;
        painter.drawText(QRectF(x - w, frame.bottom() + tick, 2 * w, line), Qt::AlignHCenter | Qt::AlignTop, text);
        lastRight = x + w / 2;
    }
    painter.drawText(
        QRectF(frame.left(), frame.bottom() + tick + line, frame.width(), line), Qt::AlignHCenter | Qt::AlignTop,
        (logScale ? QStringLiteral("Concentration, log scale (") : QStringLiteral("Concentration (")) + unit + u')');
    painter.drawText(QRectF(area.left(), area.top(), area.width(), line), Qt::AlignLeft | Qt::AlignTop,
                     (areaQuantity(settings) ? QStringLiteral("Area (mV s)") : QStringLiteral("Height (mV)")));

    // The clip comes after the tick labels and titles, which lie outside the frame and would
    // vanish under it. The final restore lifts it.
    painter.setClipRect(frame);
    // The fitted line (or parabola) across the whole plot.
    painter.setPen(QPen(rgb(kFitColor), std::max(1.0, line / 10)));
    QPolygonF curve;
    for (int i = 0; i <= kCurveSegments; ++i) {
        // The curve covers the padded range, a little wider than the one sampled for the y limits,
        // so its ends may leave the frame and are clipped.
        const double x = r.xMin + (r.xMax - r.xMin) * i / kCurveSegments;
        curve << calibrationPlotPoint(r, frame, x, s.fit.responseAt(x));
    }
    painter.drawPolyline(curve);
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
        // Without a confidence interval the limits are NaN and stay NaN here, so the marker
        // appears without a bar. A bar longer than the plot is cut at the frame.
        const double lo = calibrationAbscissa(s.fit.model, g.unknown.low);
        const double hi = calibrationAbscissa(s.fit.model, g.unknown.high);
        if (std::isfinite(lo) && std::isfinite(hi)) {
            painter.setPen(QPen(rgb(kUnknownColor), std::max(1.0, line / 10)));
            painter.drawLine(calibrationPlotPoint(r, frame, lo, g.stats.mean),
                             calibrationPlotPoint(r, frame, hi, g.stats.mean));
            // The pen is switched off again so that the square marker below gets no outline.
            painter.setPen(Qt::NoPen);
        }
        painter.setBrush(rgb(kUnknownColor));
        painter.drawRect(QRectF(at.x() - dot, at.y() - dot, 2 * dot, 2 * dot));
    }
    painter.restore();
}

// Names, equation and units follow `settings`, while the numbers and the weighting come from the
// fit, so both must describe the same model for the text to be right.
QStringList calibrationText(const PeakSummary& s, const CalibrationSettings& settings, const QString& unit) {
    QStringList lines;
    const CalibrationModelRow& row = calibrationModelRow(settings.model);
    const bool logScale = row.logAbscissa();
    const bool area = areaQuantity(settings);
    // Standards the fit could not use are counted, so that a calibration of fewer standards than
    // were measured is never a surprise.
    const QString leftOut =
        s.fit.leftOut == 0 ? QString()
                           : QStringLiteral("Left out of the fit: %1 standard%2 at concentration 0 or below (%3)")
                                 .arg(s.fit.leftOut)
                                 .arg(s.fit.leftOut == 1 ? QString() : QStringLiteral("s"))
                                 .arg(logScale ? QStringLiteral("no logarithm")
                                               : QStringLiteral("no weight under ") + weightingName(s.fit.weighting));
    if (!s.fit.valid) {
        lines << QStringLiteral("No calibration: at least two standards of different concentration are needed.");
        if (!leftOut.isEmpty()) lines << leftOut;
        return lines;
    }
    const QString q = area ? QStringLiteral("mV s") : QStringLiteral("mV");
    const QString per = logScale ? QStringLiteral(" per decade") : QStringLiteral(" per ") + unit;
    QString model = QString::fromUtf8(row.name) + QStringLiteral(": ") + QString::fromUtf8(row.equation);
    if (s.fit.weighting != CalibrationWeighting::None)
        model += QStringLiteral(", weighted ") + weightingName(s.fit.weighting);
    lines << model + QStringLiteral(", %1 standards").arg(s.fit.count);
    if (!leftOut.isEmpty()) lines << leftOut;
    // Every coefficient of the equation with its standard error (two standards fit exactly and
    // leave no spread to estimate one from), its zeros kept among the significant digits.
    const auto coefficient = [](const QString& name, double value, double error, const QString& unitText) {
        // The factor 1000 turns volts into the millivolts named in the unit text: a slope of
        // 0.05916 is written as 59.160.
        QString text = name + u' ' + QString::fromStdString(significantFiguresText(value * 1000, 5)) + u' ' + unitText;
        if (std::isfinite(error))
            text += QStringLiteral(" ± ") + QString::fromStdString(significantFiguresText(error * 1000, 3)) +
                    QStringLiteral(" (standard error)");
        return text;
    };
    lines << coefficient(QStringLiteral("Slope"), s.fit.slope, s.fit.slopeError, q + per);
    if (s.fit.coefficients() > 2)
        lines << coefficient(QStringLiteral("Curvature"), s.fit.curvature, s.fit.curvatureError,
                             q + QStringLiteral(" per (") + unit + QStringLiteral(")²"));
    QString intercept = coefficient(QStringLiteral("Intercept"), s.fit.intercept, s.fit.interceptError, q) +
                        QStringLiteral(", r² ") + QString::fromStdString(fixedOrEmpty(s.fit.rSquared, 5));
    if (std::isfinite(s.fit.residualSd))
        intercept += QStringLiteral(", s(y/x) ") +
                     QString::fromStdString(significantFiguresText(s.fit.residualSd * 1000, 3)) + u' ' + q;
    lines << intercept;
    // The ideal slope is in mV per decade, so it compares only with a slope fitted to heights; one
    // fitted to areas is in mV s per decade. The charge must not be 0, as it is a divisor.
    if (settings.model == CalibrationModel::Nernstian && !area)
        lines << QStringLiteral("Ideal slope at z = ") + significant(settings.charge) + QStringLiteral(" and ") +
                     significant(settings.celsius) + QStringLiteral(" °C: ") +
                     QString::fromStdString(
                         fixedOrEmpty(theoreticalNernstSlope(settings.charge, settings.celsius), 2)) +
                     QStringLiteral(" mV per decade");
    return lines;
}

}  // namespace quendra
