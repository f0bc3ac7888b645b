#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace quendra {

/// Keeps child widgets at fixed distances from chosen edges of their parent as it is resized,
/// starting from their design geometry.
class Anchors : public QObject {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };

    /// `parent` at its design size; children are added with their design geometry already set.
    explicit Anchors(QWidget* parent);

    /// A child anchored neither to the top nor to the bottom keeps its own top and height.
    void add(QWidget* child, int edges);
    /// Places every child for the parent's present size.
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QWidget* widget;
        QRect design;
        int edges;
    };
    QWidget* parent_;
    QSize design_;
    std::vector<Entry> entries_;
};

}  // namespace quendra
