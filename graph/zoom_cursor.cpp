/*
 * Translates between pixels of the signal graph and axis values, and draws the cursor marks by
 * inverting pixels in place. Read-outs and zoom bounds undo the graph's scaling, while the
 * nearest-point search goes the other way and projects stored points to pixels. The divisions need
 * non-zero scales and unit factors, so axesReadable has to hold before a pixel is converted. A
 * mark is removed by drawing it again at the same place on an otherwise unchanged image.
 */
#include "zoom_cursor.h"

#include "base/numbers.h"
#include "graph/graph_view.h"
#include "measurement/measurement_record.h"
#include "measurement/point_gaps.h"

#include <algorithm>
#include <cmath>

namespace quendra {

namespace {

void invertPixel(QImage& canvas, int x, int y) {
    if (x < 0 || y < 0 || x >= canvas.width() || y >= canvas.height()) return;
    auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
    // The XOR flips the three colour bytes and leaves the top byte alone; it relies on an image
    // with 32 bits per pixel.
    line[x] ^= 0x00FFFFFFu;
}

}  // namespace

bool axesReadable(const MeasurementRecord& record, const GraphView& view) {
    auto usable = [](double v) { return v != 0.0 && std::isfinite(v); };
    return usable(view.XScale) && usable(view.YScale) && usable(record.XUnitFactor) && usable(record.YUnitFactor);
}

double timeAtPixel(const MeasurementRecord& record, const GraphView& view, int x) {
    return (x / view.XScale + record.XMin) / record.XUnitFactor;
}

double signalAtPixel(const MeasurementRecord& record, const GraphView& view, int y, int height) {
    // Rows count downwards, so the height above the bottom edge is used. With height 200, YScale
    // 50, YMin -1 and unit factor 1, row 50 reads 150 / 50 - 1 = 2.
    return ((height - y) / view.YScale + record.YMin) / record.YUnitFactor;
}

QString readout(double value, int decimals, const QString& unit) { return formatFixedQ(value, decimals) + u' ' + unit; }

NearestPoint nearestPoint(const MeasurementRecord& record, const GraphView& view, int x, int y, int height) {
    NearestPoint best;
    const std::size_t n = record.Points.values().size();
    if (n == 0) return best;
    const double factor = record.DampingFactor, gain = record.DampingGain;
    const double targetY = height - y;
    double damped = 0.0;
    double bestDistance = 0.0;
    bool broken = true;  // the line as drawn: it starts afresh after a missing point
    for (std::size_t i = 0; i < n; ++i) {
        const double value = record.Points.values()[i];
        if (isMissing(value)) {
            broken = true;
            continue;
        }
        // Damping depends on the preceding points, so the search runs from the first one. With
        // factor 0.75 and gain 0.25, values 4 and 8 give 4 and 5, but 8 after a gap stays 8.
        damped = broken ? value : damped * factor + value * gain;
        broken = false;
        const double dx = x - (record.Points.times()[i] - record.XMin) * view.XScale;
        const double dy = (damped - record.ZeroLine - record.YMin) * view.YScale - targetY;
        const double distance = dx * dx + dy * dy;
        // Squared distances order the points just as well without a root, and the strict
        // comparison keeps the earliest of equals.
        if (best.index < 0 || distance < bestDistance) {
            best.index = static_cast<int>(i);
            best.damped = damped;
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<ZoomTexts> zoomTexts(const MeasurementRecord& record, const GraphView& view, int releaseX, int releaseY,
                                   int height) {
    if (!axesReadable(record, view)) return std::nullopt;
    const double xMin = timeAtPixel(record, view, view.ZoomRect.left);
    const double xMax = timeAtPixel(record, view, releaseX);
    const double yMax = signalAtPixel(record, view, view.ZoomRect.top, height);
    const double yMin = signalAtPixel(record, view, releaseY, height);
    for (double v : {xMin, xMax, yMax, yMin})
        if (!std::isfinite(v)) return std::nullopt;
    ZoomTexts texts;
    texts.xMin = formatFixedQ(xMin, record.TimeDecimals);
    texts.xMax = formatFixedQ(xMax, record.TimeDecimals);
    texts.yMax = formatFixedQ(yMax, record.SignalDecimals);
    texts.yMin = formatFixedQ(yMin, record.SignalDecimals);
    return texts;
}

bool isZoomRectangle(const ZoomRectangle& rect) { return rect.left < rect.right && rect.top < rect.bottom; }

void invertCross(QImage& canvas, int x, int y) {
    for (int d = -5; d <= 5; ++d) invertPixel(canvas, x + d, y);
    // The centre was already inverted by the horizontal arm; a second inversion would restore it.
    for (int d = -5; d <= 5; ++d)
        if (d != 0) invertPixel(canvas, x, y + d);
}

void invertFocusRect(QImage& canvas, const ZoomRectangle& rect) {
    const int left = std::min(rect.left, rect.right);
    const int right = std::max(rect.left, rect.right) - 1;
    const int top = std::min(rect.top, rect.bottom);
    const int bottom = std::max(rect.top, rect.bottom) - 1;
    if (right < left || bottom < top) return;
    // Keep the walk inside the image (a drag may leave the graph far behind).
    const int x0 = std::max(left, -1), x1 = std::min(right, canvas.width());
    const int y0 = std::max(top, -1), y1 = std::min(bottom, canvas.height());
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0) invertPixel(canvas, x, y);
    };
    for (int x = x0; x <= x1; ++x) {
        if (top >= y0) dot(x, top);
        if (bottom != top && bottom <= y1) dot(x, bottom);
    }
    // The columns leave out the corner rows, which are already done, so that no pixel is inverted
    // twice in one call.
    for (int y = std::max(top + 1, y0); y <= std::min(bottom - 1, y1); ++y) {
        if (left >= x0) dot(left, y);
        if (right != left && right <= x1) dot(right, y);
    }
}

}  // namespace quendra
