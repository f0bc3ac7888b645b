#pragma once

#include <QIcon>
#include <QPalette>

namespace quendra {

/// The glyphs of Run, Pause and Stop.
enum class RunGlyph { Run, Pause, Stop };

/// The glyph drawn in the palette's button text colour (its disabled colour for a disabled
/// button), at 16 and 32 pixels: visible on a light and on a dark palette alike, where the
/// style's own media icons are black.
QIcon runGlyphIcon(RunGlyph glyph, const QPalette& palette);

}  // namespace quendra
