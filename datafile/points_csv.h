#pragma once

#include <QString>

#include <span>
#include <string>

namespace quendra {

/// The points of a measurement as CSV for spreadsheets and scripts (RFC 4180): the header
/// "time_s,potential_<unit>", then one row per point, its time in seconds and its value in the
/// signal unit `unitName`, each the shortest "." text that reads back as the same number; every
/// line ends with CR LF. `times` and `values` have one element per point (the shorter decides).
/// Throws IoError when a time is not a finite number (a period too large for the points' times).
std::string encodePointsCsv(std::span<const double> times, std::span<const double> values, const QString& unitName);

}  // namespace quendra
