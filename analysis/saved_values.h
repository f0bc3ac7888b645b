#pragma once

#include <span>
#include <vector>

namespace quendra {

/// The point values (V) as a data file gives them back after saving: each value divided by
/// `unitFactor` (V per unit of the signal axis, > 0), written with `decimals` digits after the
/// point, read back and multiplied by `unitFactor` again; a missing point (NaN) stays missing, as
/// the file keeps it. Evaluating these values while a measurement runs gives exactly the results
/// of evaluating the saved file after opening it.
std::vector<double> valuesAsSaved(std::span<const double> volts, double unitFactor, int decimals);

/// The numbers the [Data] lines of those values hold: in the unit of the signal axis, before they
/// are multiplied by `unitFactor` again.
std::vector<double> unitValuesAsSaved(std::span<const double> volts, double unitFactor, int decimals);

}  // namespace quendra
