#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace quendra {

/// The cells of one printed column of numbers, all in one notation: fixed-point when every value
/// is 0 or of a magnitude from 0.001 to below 100000, else scientific with one digit before the
/// point ("2.99e-4"). Each value carries the digits its uncertainty supports: its last digit is the
/// one of the second significant digit of `uncertainties[i]` (finite and > 0), and at least its
/// first significant digit; without an uncertainty it has `digits` significant digits. An empty
/// cell for NaN or an infinity. `uncertainties` may be shorter than `values` (the rest have none).
QStringList columnNumbers(std::span<const double> values, std::span<const double> uncertainties, int digits);

}  // namespace quendra
