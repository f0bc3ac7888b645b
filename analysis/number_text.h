#pragma once

#include <string>

namespace quendra {

/// The shortest text that reads back as the same double: "." as separator whatever the locale,
/// an exponent only where plain digits would be longer. Empty for NaN and infinities.
std::string shortestText(double value);

/// `digits` significant digits (1..17), an exponent only for very large or small values; empty for
/// NaN and infinities.
std::string significantText(double value, int digits);

/// `digits` significant digits (1..17) with the zeros among them kept, as a person reads a
/// measured value: 58.9996 to 5 digits is "59.000", not "59". An exponent only where the value is
/// below 1e-4 or has more integer digits than `digits`; empty for NaN and infinities.
std::string significantFiguresText(double value, int digits);

/// Fixed-point text with `decimals` digits (the shared fixed-point display); empty for NaN and
/// infinities, so tables leave such a cell blank.
std::string fixedOrEmpty(double value, int decimals);

}  // namespace quendra
