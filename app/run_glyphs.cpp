/*
 * Paints the run-control symbols as vector shapes on transparent pixmaps and bundles them into one
 * icon, with a normal and a disabled colour at two pixel sizes.
 */
#include "app/run_glyphs.h"

#include <QPainter>
#include <QPixmap>

namespace quendra {
namespace {

QPixmap drawGlyph(RunGlyph glyph, const QColor& color, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Shape coordinates are fractions of the side, so one set serves both sizes. For Pause at 16
    // pixels the bars span 3.2 to 6.72 and 9.28 to 12.8, equally far from both edges.
    const double s = size;
    switch (glyph) {
    case RunGlyph::Run: {
        const QPointF triangle[] = {{0.25 * s, 0.15 * s}, {0.85 * s, 0.5 * s}, {0.25 * s, 0.85 * s}};
        p.drawPolygon(triangle, 3);
        break;
    }
    case RunGlyph::Pause:
        p.drawRect(QRectF(0.2 * s, 0.15 * s, 0.22 * s, 0.7 * s));
        p.drawRect(QRectF(0.58 * s, 0.15 * s, 0.22 * s, 0.7 * s));
        break;
    case RunGlyph::Stop: p.drawRect(QRectF(0.2 * s, 0.2 * s, 0.6 * s, 0.6 * s)); break;
    }
    return pixmap;
}

}  // namespace

QIcon runGlyphIcon(RunGlyph glyph, const QPalette& palette) {
    QIcon icon;
    for (int size : {16, 32}) {
        icon.addPixmap(drawGlyph(glyph, palette.color(QPalette::Active, QPalette::ButtonText), size), QIcon::Normal);
        icon.addPixmap(drawGlyph(glyph, palette.color(QPalette::Disabled, QPalette::ButtonText), size),
                       QIcon::Disabled);
    }
    return icon;
}

}  // namespace quendra
