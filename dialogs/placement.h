#pragma once

// The places, sizes and fonts a window's controls were designed with, written as tables.

#include <QFont>
#include <QString>

#include <initializer_list>
#include <optional>

class QWidget;

namespace quendra {

/// Where a control sits in its parent, in pixels, as its window was designed, and the font it
/// shows its text in when that is not its parent's. A width and a height of 0 give the control
/// the size its contents need in its font (a label as long as its text).
struct Placement {
    QWidget* control;
    int x;
    int y;
    int width = 0;
    int height = 0;
    std::optional<QFont> font = std::nullopt;
};

/// Puts each control at its place, in its font, in the order given.
void place(std::initializer_list<Placement> placements);

/// A font of `family` at a height of `pixels`, whatever the screen's resolution. Where the
/// design's face is missing, a face of the same metrics (Arial, Liberation Sans) keeps the texts
/// within the places the design gave them.
QFont pixelFont(const QString& family, int pixels, bool bold = false);

}  // namespace quendra
