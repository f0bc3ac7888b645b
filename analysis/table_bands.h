#pragma once

#include <QFont>

#include <cstddef>
#include <span>
#include <vector>

class QPaintDevice;

namespace quendra {

/// The smallest type a printed table is set in, in points: a table wider than its page is split
/// into bands of columns rather than set smaller.
inline constexpr double kSmallestTablePoints = 7.0;

/// Share of the page's type size a table may be set smaller to keep it whole.
inline constexpr double kSmallestTableShare = 0.8;

/// `font` as a table of natural width `needed` is set in it on a page `width` wide (both in
/// pixels of `device`): smaller where it would not fit, but never below kSmallestTablePoints nor
/// below kSmallestTableShare of its size.
QFont tableFont(const QFont& font, const QPaintDevice* device, double needed, double width);

/// The size of `font` in points on `device`, also for a font sized in pixels.
double fontPoints(const QFont& font, const QPaintDevice* device);

/// The columns of a table, by index, in bands that each fit `width`: every band begins with the
/// first `keyColumns` columns (which name the row), followed by as many of the others, in order,
/// as fit with `gap` after each column. One band when all fit; a column too wide for any band
/// still gets one of its own.
std::vector<std::vector<std::size_t>> columnBands(std::span<const double> widths, double gap, double width,
                                                  std::size_t keyColumns);

}  // namespace quendra
