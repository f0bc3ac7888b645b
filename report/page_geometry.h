#pragma once

#include <QRect>
#include <QSize>

namespace quendra {

struct MeasurementRecord;

/// The page a report is drawn on, as the printer (or a test image) reports it. All sizes in
/// device pixels; the painter's origin is the top-left corner of the printable area.
struct PageDevice {
    int pageWidth = 0;       ///< printable width
    int pageHeight = 0;      ///< printable height
    int physicalWidth = 0;   ///< paper width
    int physicalHeight = 0;  ///< paper height
    int offsetLeft = 0;      ///< unprintable border left of the printable area
    int offsetTop = 0;       ///< unprintable border above the printable area
    int dpiX = 0;            ///< horizontal pixels per inch, > 0
    int dpiY = 0;            ///< vertical pixels per inch, > 0

    /// A page whose unprintable border is the same on both sides of each direction:
    /// offsets (physical - printable) div 2.
    static PageDevice centred(int pageWidth, int pageHeight, int physicalWidth, int physicalHeight, int dpiX, int dpiY);
};

/// Report margins in cm from the paper's edges (any value; nothing is checked).
struct ReportMargins {
    double left = 2.0;
    double right = 2.0;
    double top = 2.0;
    double bottom = 2.0;
};

/// Where the blocks of the report fall on the page, in device pixels relative to the printable
/// area. The data graph fills the lower half between the margins, the valve graph stands one row
/// above it, the texts run down from the top margin.
struct PageGeometry {
    int width = 0;             ///< printable width
    int height = 0;            ///< printable height
    int left = 0;              ///< L: left edge of the report
    int right = 0;             ///< R: inset of the right edge from the printable width
    int top = 0;               ///< T: top edge of the report
    int bottom = 0;            ///< B: inset of the bottom edge from the printable height
    int graphTop = 0;          ///< G: top of the data graph, middle of the area between the margins
    int rowHeight = 0;         ///< H: height of one valve row (a 50th of the area's height)
    double timeScale = 0.0;    ///< Q: pixels per second (negative for a mirrored time axis)
    double signalScale = 0.0;  ///< P: pixels per volt
    double xMin = 0.0;         ///< s, time at the left edge
    double yMin = 0.0;         ///< V, signal at the bottom edge
    double yMax = 0.0;         ///< V, signal at the data graph's top
    double zeroLine = 0.0;     ///< V, offset subtracted from every signal value

    int rightEdge() const { return width - right; }
    int bottomEdge() const { return height - bottom; }
    /// Column of a time t (s).
    int x(double t) const;
    /// Row of a signal value v (V, as stored: the zero line is subtracted here).
    int y(double v) const;
};

/// Computes the page geometry for the margins and the record's axes (XMin, XMax, YMin, YMax,
/// ZeroLine). Every real-to-pixel conversion rounds halves to the even neighbour.
/// The area inside the report's margins on a page of `device`, in device pixels relative to the
/// printable area.
QRectF marginArea(const PageDevice& device, const ReportMargins& margins);

PageGeometry pageGeometry(const PageDevice& device, const ReportMargins& margins, const MeasurementRecord& record);

/// The page preview of the print report dialog. Rectangles are relative to their parents: `page`
/// to the group box, `area` to `page`, the samples to `area`.
struct PreviewLayout {
    QRect page;    ///< the paper, its longer side 160 pixels, centred in the group box
    QRect area;    ///< the printable area inside the margins
    QRect frame;   ///< data graph frame: the lower half
    QRect line;    ///< signal line sample, 3 pixels high
    QRect frame1;  ///< valve graph frame
    QRect valve;   ///< valve trace sample, 4 pixels high
    QRect shape1;  ///< horizontal grid band
    QRect shape2;  ///< vertical grid band
    int infoTextTop = 0;
    int valveTextTop = 0;
};

/// Lays out the preview for a paper of pageWidthCm x pageHeightCm in the printer's current
/// orientation (`landscape` chooses which side is 160 pixels long), the margins in cm and the
/// size of the group box holding the preview. Sizes may come out zero or negative for margins
/// that reach the paper's size; they are not corrected here.
PreviewLayout previewLayout(double pageWidthCm, double pageHeightCm, bool landscape, const ReportMargins& margins,
                            QSize groupBox);

}  // namespace quendra
