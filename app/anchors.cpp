#include "anchors.h"

#include <QEvent>
#include <QWidget>

namespace quendra {

Anchors::Anchors(QWidget* parent) : QObject(parent), parent_(parent), design_(parent->size()) {
    parent->installEventFilter(this);
}

void Anchors::add(QWidget* child, int edges) { entries_.push_back({child, child->geometry(), edges}); }

void Anchors::apply() {
    const int dx = parent_->width() - design_.width();
    const int dy = parent_->height() - design_.height();
    for (const Entry& e : entries_) {
        QRect r = e.design;
        if ((e.edges & Left) && (e.edges & Right)) {
            r.setWidth(e.design.width() + dx);
        } else if (e.edges & Right) {
            r.moveLeft(e.design.left() + dx);
        }
        if (!(e.edges & (Top | Bottom))) {
            // Placed vertically by someone else (the graph layout): leave top and height alone.
            r.moveTop(e.widget->y());
            r.setHeight(e.widget->height());
        } else if ((e.edges & Top) && (e.edges & Bottom)) {
            r.setHeight(e.design.height() + dy);
        } else if (e.edges & Bottom) {
            r.moveTop(e.design.top() + dy);
        }
        if (r.width() < 1) r.setWidth(1);
        if (r.height() < 1) r.setHeight(1);
        e.widget->setGeometry(r);
    }
}

bool Anchors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent_ && event->type() == QEvent::Resize) apply();
    return false;
}

}  // namespace quendra
