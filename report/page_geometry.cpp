#include "page_geometry.h"

#include "base/numbers.h"
#include "measurement/measurement_record.h"

#include <algorithm>

namespace quendra {

PageDevice PageDevice::centred(int pageWidth, int pageHeight, int physicalWidth, int physicalHeight, int dpiX,
                               int dpiY) {
    PageDevice d;
    d.pageWidth = pageWidth;
    d.pageHeight = pageHeight;
    d.physicalWidth = physicalWidth;
    d.physicalHeight = physicalHeight;
    d.offsetLeft = (physicalWidth - pageWidth) / 2;
    d.offsetTop = (physicalHeight - pageHeight) / 2;
    d.dpiX = dpiX;
    d.dpiY = dpiY;
    return d;
}

int PageGeometry::x(double t) const { return left + roundToInt((t - xMin) * timeScale); }

int PageGeometry::y(double v) const { return graphTop + roundToInt((yMax - (v - zeroLine)) * signalScale); }

QRectF marginArea(const PageDevice& d, const ReportMargins& m) {
    const double left = m.left * d.dpiX / 2.54 - d.offsetLeft;
    const double top = m.top * d.dpiY / 2.54 - d.offsetTop;
    const double right = d.physicalWidth - m.right * d.dpiX / 2.54 - d.offsetLeft;
    const double bottom = d.physicalHeight - m.bottom * d.dpiY / 2.54 - d.offsetTop;
    return QRectF(QPointF(left, top), QPointF(std::max(left, right), std::max(top, bottom)));
}

PageGeometry pageGeometry(const PageDevice& device, const ReportMargins& margins, const MeasurementRecord& record) {
    PageGeometry g;
    g.width = device.pageWidth;
    g.height = device.pageHeight;
    // Margins are measured from the paper's edges, the painter from the printable area's corner:
    // each side loses the unprintable border that lies on that side.
    const int offRight = device.physicalWidth - device.pageWidth - device.offsetLeft;
    const int offBottom = device.physicalHeight - device.pageHeight - device.offsetTop;
    g.left = roundToInt(device.dpiX * margins.left / 2.54) - device.offsetLeft;
    g.right = roundToInt(device.dpiX * margins.right / 2.54) - offRight;
    g.top = roundToInt(device.dpiY * margins.top / 2.54) - device.offsetTop;
    g.bottom = roundToInt(device.dpiY * margins.bottom / 2.54) - offBottom;
    const int areaHeight = g.height - g.bottom - g.top;
    g.graphTop = areaHeight / 2 + g.top;
    g.rowHeight = areaHeight / 50;
    g.timeScale = (g.width - g.left - g.right) / (record.XMax - record.XMin);
    g.signalScale = areaHeight * 0.5 / (record.YMax - record.YMin);
    g.xMin = record.XMin;
    g.yMin = record.YMin;
    g.yMax = record.YMax;
    g.zeroLine = record.ZeroLine;
    return g;
}

PreviewLayout previewLayout(double pageWidthCm, double pageHeightCm, bool landscape, const ReportMargins& margins,
                            QSize groupBox) {
    PreviewLayout p;
    int pw = 160;
    int ph = 160;
    if (landscape)
        ph = roundToInt(pageHeightCm * 160.0 / pageWidthCm);
    else
        pw = roundToInt(pageWidthCm * 160.0 / pageHeightCm);
    p.page = QRect((groupBox.width() - pw) / 2, (groupBox.height() - ph) / 2 + 5, pw, ph);

    const int aw = roundToInt((1.0 - (margins.left + margins.right) / pageWidthCm) * pw);
    const int ah = roundToInt((1.0 - (margins.top + margins.bottom) / pageHeightCm) * ph);
    p.area = QRect(roundToInt(pw * margins.left / pageWidthCm), roundToInt(ph * margins.top / pageHeightCm), aw, ah);

    const int w = aw;
    const int h = ah;
    p.frame = QRect(0, h / 2, w, h / 2);
    p.line = QRect(0, 9 * h / 10, w, 3);
    p.frame1 = QRect(0, h / 2 - 12, w, 11);
    p.valve = QRect(0, h / 2 - 8, w, 4);
    p.shape1 = QRect(0, 4 * h / 6, w, h / 6);
    p.shape2 = QRect(w / 3, h / 2, w / 3, h / 2);
    p.infoTextTop = h / 8;
    p.valveTextTop = h / 4;
    return p;
}

}  // namespace quendra
