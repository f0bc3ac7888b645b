#pragma once

#include <QColor>
#include <QWidget>

namespace quendra {

/// A rectangle drawn with a pen and an optional fill: the samples of the page preview.
class PreviewShape : public QWidget {
    Q_OBJECT
public:
    explicit PreviewShape(QWidget* parent = nullptr);

    QColor penColor() const { return penColor_; }
    void setPenColor(const QColor& color);
    int penWidth() const { return penWidth_; }
    void setPenWidth(int width);
    /// The fill colour; only shown when filled.
    QColor brushColor() const { return brushColor_; }
    void setBrushColor(const QColor& color);
    bool filled() const { return filled_; }
    void setFilled(bool filled);

signals:
    void mousePressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor penColor_ = Qt::black;
    QColor brushColor_ = Qt::white;
    int penWidth_ = 1;
    bool filled_ = false;
};

}  // namespace quendra
