#pragma once

#include <string>
#include <string_view>

namespace quendra {

/// The same text as appendFixed (base/numbers.h), produced several times faster for the values a
/// measurement holds: the value is scaled to an integer and its digits written directly. Values
/// whose rounding cannot be decided that way (too large, too many decimals, too near a half, not
/// finite) go through appendFixed itself, so the two never differ.
void appendFixedBulk(std::string& out, double value, int decimals);

/// Room that writeFixedBulk may need for values it writes itself (at most 16 digits, a sign and
/// a point); it returns nullptr, writing nothing, for every value it leaves to appendFixed.
constexpr int kFixedBulkRoom = 24;

/// The fast part of appendFixedBulk: writes the text at `out` and returns the end, or returns
/// nullptr when the value must go through appendFixed.
char* writeFixedBulk(char* out, double value, int decimals);

/// Reads one [Data] line: true and the value when the text, with its end blanks (spaces, tabs)
/// taken off and a decimal comma read as "." (a text with one "," and no "."), is a whole finite
/// number as parseNumber (base/numbers.h) reads it, with the same value; false otherwise. A text of
/// blanks only reads as 0. Plain decimals such as "-12.3456" are converted directly (exactly, as
/// long as they have at most 15 digits); every other form goes through parseNumber.
bool readNumberLine(std::string_view text, double& value);

}  // namespace quendra
