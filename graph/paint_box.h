#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace quendra {

/// A paint box: a widget that owns a canvas image of its own size. Drawing code paints on the
/// canvas at the moment of drawing; the widget shows the canvas whenever Qt repaints it.
class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr);

    /// The canvas, always the size of the widget (also before a hidden widget has had its resize
    /// event). Call showCanvas() after drawing on it.
    QImage& canvas() {
        fitCanvas();
        return canvas_;
    }
    const QImage& canvas() const { return canvas_; }

    /// Schedules the widget to show the canvas as it stands now.
    void showCanvas() { update(); }

    /// Runs at every repaint by the window system, before the canvas is shown (the paint event of
    /// the box; used by the frame behind the graphs).
    std::function<void()> onPaint;

signals:
    void mousePressed(Qt::MouseButton button, int x, int y);
    void mouseMoved(int x, int y);
    void mouseReleased(Qt::MouseButton button, int x, int y);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    /// Gives the canvas the widget's size, keeping what is drawn on it.
    void fitCanvas();
    QImage canvas_;
};

}  // namespace quendra
