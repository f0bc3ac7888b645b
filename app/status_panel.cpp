#include "status_panel.h"

#include <QMouseEvent>

namespace quendra {

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setIndent(3);
}

void StatusPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

void ValveCheckBox::mouseReleaseEvent(QMouseEvent* event) {
    const bool before = isChecked();
    QCheckBox::mouseReleaseEvent(event);
    if (isChecked() != before) emit mouseChanged();
}

}  // namespace quendra
