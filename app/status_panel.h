#pragma once

#include <QCheckBox>
#include <QLabel>

namespace quendra {

/// A sunken status field of the main window; a double click on it is reported.
class StatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget* parent = nullptr);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

/// A valve check box. It reports a mouse release that changed the box, so that a valve is switched
/// by the mouse only: a change from the keyboard or from code changes the box and nothing else.
class ValveCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

signals:
    void mouseChanged();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quendra
