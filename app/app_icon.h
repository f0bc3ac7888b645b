#pragma once

#include <QIcon>
#include <QImage>

namespace quendra {

/// The program's icon: a flow cell with a peak, drawn in code.
QIcon appIcon();

/// The icon drawn at `size` x `size` pixels (transparent around the rounded square).
QImage appIconImage(int size);

}  // namespace quendra
