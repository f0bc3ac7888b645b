#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendra {

/// Result of reading a text as a decimal number.
struct ParsedNumber {
    double value = 0.0;  ///< the number read, or the part accumulated before the first bad character
    int errorPos = 0;    ///< 1-based position of the first character that does not fit; 0 when the
                         ///< whole text is a number
};

/// Reads optional leading blanks, an optional sign, digits, an optional "." with digits and an
/// optional exponent ("E"/"e", optional sign, digits). "." is the separator whatever the locale.
/// A text without digits gives 0 (with a non-zero errorPos); so does a number beyond the range of
/// a double, whose errorPos is its first character. The value is therefore always finite.
ParsedNumber parseNumber(std::string_view text);
ParsedNumber parseNumber(const QString& text);

/// The value of parseNumber, the position ignored.
double numberValue(std::string_view text);
double numberValue(const QString& text);

/// The value of a text that is a number as a whole (white space around it allowed) and finite;
/// nothing for any other text, an empty one included.
std::optional<double> wholeTextNumber(const QString& text);

/// Reads a whole decimal integer (optional blanks and sign, digits, nothing after).
/// Returns false when the text is not such a number or does not fit in 64 bits.
bool parseWholeNumber(std::string_view text, long long& out);

/// Fixed-point text with `decimals` digits after ".", "-" for negatives, no blanks, no exponent.
/// A value that rounds to zero is written without a sign. decimals is clamped to 0..30.
std::string formatFixed(double value, int decimals);
QString formatFixedQ(double value, int decimals);

/// Appends the fixed-point text to `out` without a temporary string (for bulk writers).
void appendFixed(std::string& out, double value, int decimals);

/// Appends the shortest text that reads back as exactly `value` ("." separator, an exponent only
/// where it is shorter, "-" for negatives); for files whose readers must get every bit back.
void appendShortest(std::string& out, double value);

/// Rounds to the nearest integer, halves to the even neighbour.
double roundHalfEven(double x);

/// roundHalfEven as an integer, saturated to the int range (NaN gives 0).
int roundToInt(double x);

}  // namespace quendra
