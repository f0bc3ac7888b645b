#include "paint_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace quendra {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
    // The canvas covers every pixel, so Qt need not paint what lies beneath (which would make the
    // frame behind the graphs repaint, and request a redraw, at every live segment).
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    canvas_ = QImage(1, 1, QImage::Format_RGB32);
    canvas_.fill(Qt::white);
}

void PaintBox::paintEvent(QPaintEvent*) {
    if (onPaint) onPaint();
    QPainter painter(this);
    painter.drawImage(0, 0, canvas());
}

void PaintBox::resizeEvent(QResizeEvent*) { fitCanvas(); }

void PaintBox::fitCanvas() {
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (size == canvas_.size()) return;
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(Qt::white);
    QPainter painter(&grown);
    painter.drawImage(0, 0, canvas_);
    painter.end();
    canvas_ = std::move(grown);
}

void PaintBox::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
}

void PaintBox::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event->position().toPoint().x(), event->position().toPoint().y());
}

void PaintBox::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
}

void PaintBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

}  // namespace quendra
