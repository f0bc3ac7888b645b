#include "app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace quendra {

QImage appIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(20, 60, 120));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), size / 6.0, size / 6.0);
    QPainterPath peak;
    const double s = size;
    peak.moveTo(0.1 * s, 0.75 * s);
    peak.lineTo(0.35 * s, 0.75 * s);
    peak.cubicTo(0.45 * s, 0.75 * s, 0.45 * s, 0.15 * s, 0.52 * s, 0.15 * s);
    peak.cubicTo(0.6 * s, 0.15 * s, 0.6 * s, 0.75 * s, 0.72 * s, 0.75 * s);
    peak.lineTo(0.9 * s, 0.75 * s);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 210, 60), std::max(1.0, s / 12.0)));
    p.drawPath(peak);
    p.end();
    return image;
}

QIcon appIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) icon.addPixmap(QPixmap::fromImage(appIconImage(size)));
    return icon;
}

}  // namespace quendra
