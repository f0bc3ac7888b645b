#include "preview_shape.h"

#include <QMouseEvent>
#include <QPainter>

namespace quendra {

PreviewShape::PreviewShape(QWidget* parent) : QWidget(parent) {}

void PreviewShape::setPenColor(const QColor& color) {
    penColor_ = color;
    update();
}

void PreviewShape::setPenWidth(int width) {
    penWidth_ = width;
    update();
}

void PreviewShape::setBrushColor(const QColor& color) {
    brushColor_ = color;
    update();
}

void PreviewShape::setFilled(bool filled) {
    filled_ = filled;
    update();
}

void PreviewShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = std::max(1, penWidth_);
    // The pen lies inside the widget's rectangle, as a shape's outline does.
    const QRect inside = rect().adjusted(w / 2, w / 2, -(w - w / 2), -(w - w / 2));
    if (filled_) p.fillRect(rect(), brushColor_);
    QPen pen(penColor_);
    pen.setWidth(w);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(inside);
}

void PreviewShape::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit mousePressed();
    QWidget::mousePressEvent(event);
}

}  // namespace quendra
