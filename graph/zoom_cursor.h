#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace quendra {

struct GraphView;
struct MeasurementRecord;
struct ZoomRectangle;

/// Whether pixels can be read as axis values: both scales and both unit factors non-zero and
/// finite. An axis that never had two different bounds has no scale, and every read-out and zoom
/// through it would be infinite.
bool axesReadable(const MeasurementRecord& record, const GraphView& view);

/// The time under pixel column x of the signal graph, in the time unit shown.
double timeAtPixel(const MeasurementRecord& record, const GraphView& view, int x);

/// The value of the signal axis under pixel row y of a signal graph `height` pixels high, in the
/// signal unit shown: the axis as drawn, the zero offset already taken off.
double signalAtPixel(const MeasurementRecord& record, const GraphView& view, int y, int height);

/// A read-out: the value with `decimals` decimals, a space and the unit text.
QString readout(double value, int decimals, const QString& unit);

/// The stored point nearest on screen to the pixel (x, y), measured on the damped line: its index
/// (the earliest of equally near points) and its damped value (V, zero offset not taken off).
/// Index -1 when there are no points.
struct NearestPoint {
    int index = -1;
    double damped = 0.0;
};
NearestPoint nearestPoint(const MeasurementRecord& record, const GraphView& view, int x, int y, int height);

/// The axis texts of a zoom: the time and signal values under the rectangle's left/top corner and
/// under the release point, written with the record's decimals and no unit. None when the axes
/// are not readable or a bound would not be finite: there is then no zoom.
struct ZoomTexts {
    QString xMin, xMax, yMin, yMax;
};
std::optional<ZoomTexts> zoomTexts(const MeasurementRecord& record, const GraphView& view, int releaseX, int releaseY,
                                   int height);

/// Whether a dragged rectangle makes a zoom: dragged right and down by at least one pixel.
bool isZoomRectangle(const ZoomRectangle& rect);

/// Inverts the pixels of the cursor cross at (x, y), 5 pixels each way. Inverting twice restores
/// the image.
void invertCross(QImage& canvas, int x, int y);

/// Inverts every other pixel of the outline of the rectangle spanned by `rect` (right and bottom
/// edges exclusive, corners in any order): the focus rectangle of a zoom drag. Inverting twice
/// restores the image; an empty rectangle inverts nothing.
void invertFocusRect(QImage& canvas, const ZoomRectangle& rect);

}  // namespace quendra
