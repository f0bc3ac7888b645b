/*
 * Checks number parsing, fixed-decimal formatting, half-even rounding and whole-number parsing
 * against exact expected results, with no tolerance. The parse and format tables run through one
 * shared helper, first under the locale in force and again under one with a decimal comma, so a
 * result that follows the locale shows up as a mismatch.
 */
#include "base/numbers.h"

#include <clocale>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

using quendra::formatFixed;
using quendra::parseNumber;

namespace {

// errorPos counts from 1 and is 0 when the whole text was read; otherwise value keeps what was
// read before the error. "12ab" gives 12 and position 3, while "-" ends too early and gives 2, one
// past its end.
struct ParseCase {
    const char* text;
    double value;
    int errorPos;
};

const ParseCase kParseCases[] = {
    {"1.5", 1.5, 0},
    {"  42", 42, 0},
    {"-3", -3, 0},
    {"+7.25", 7.25, 0},
    {"1e3", 1000, 0},
    {"2.5E-2", 0.025, 0},
    {"1e+2", 100, 0},
    {".5", 0.5, 0},
    {"5.", 5, 0},
    {"", 0, 1},
    {"abc", 0, 1},
    {"  x", 0, 3},
    {"-", 0, 2},
    {"12ab", 12, 3},
    {"1.5 ", 1.5, 4},
    {"1,5", 1, 2},
    {"3e", 3, 2},
    {"3e+", 3, 2},
    // A number beyond the range of a double is no number, like any other text that is not one.
    {"1e999", 0, 1},
    {"-1e400", 0, 1},
    {"  1e400", 0, 3},
    {"1e308", 1e308, 0},
    {"1e-400", 0, 0},  // an underflow is zero, a number all the same
    {"inf", 0, 1},
    {"-inf", 0, 2},
    {"nan", 0, 1},
    {"infinity", 0, 1},
};

struct FormatCase {
    double value;
    int decimals;
    const char* text;
};

// A negative value that rounds to zero loses its minus, and an exact tie goes to the even digit:
// 0.125 with 2 decimals is "0.12".
const FormatCase kFormatCases[] = {
    {1.5, 2, "1.50"},          {-12.345, 2, "-12.35"}, {0.0, 3, "0.000"},         {-0.0001, 2, "0.00"},
    {1234567.0, 0, "1234567"}, {2.5, 0, "2"},          {0.000123, 6, "0.000123"}, {1e20, 1, "100000000000000000000.0"},
    {-5.0, 4, "-5.0000"},      {0.125, 2, "0.12"},
};

void checkAll() {
    for (const auto& c : kParseCases) {
        SCOPED_TRACE(c.text);
        const auto r = parseNumber(std::string_view(c.text));
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.errorPos, c.errorPos);
    }
    for (const auto& c : kFormatCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatFixed(c.value, c.decimals), c.text);
    }
}

}  // namespace

TEST(Numbers, ParseAndFormatTable) { checkAll(); }

TEST(Numbers, NothingDependsOnTheLocale) {
    // A locale with "," as its decimal separator, when the machine has one.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied, because a later setlocale call may overwrite the text behind the pointer.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not generated here";
    checkAll();
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Numbers, RoundsHalvesToEven) {
    const double cases[][2] = {{0.5, 0},   {1.5, 2},     {2.5, 2},    {-0.5, 0},
                               {-1.5, -2}, {127.5, 128}, {2.4999, 2}, {-2.6, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(quendra::roundHalfEven(c[0]), c[1]);
        EXPECT_EQ(quendra::roundToInt(c[0]), static_cast<int>(c[1]));
    }
    // Values beyond int stop at its maximum, and NaN becomes 0.
    EXPECT_EQ(quendra::roundToInt(1e12), 2147483647);
    EXPECT_EQ(quendra::roundToInt(std::nan("")), 0);
}

TEST(Numbers, WholeNumbers) {
    long long v = 0;
    EXPECT_TRUE(quendra::parseWholeNumber(" 12", v));
    EXPECT_EQ(v, 12);
    EXPECT_TRUE(quendra::parseWholeNumber("-3", v));
    EXPECT_EQ(v, -3);
    EXPECT_FALSE(quendra::parseWholeNumber("3.0", v));
    EXPECT_FALSE(quendra::parseWholeNumber("", v));
    // Beyond the largest long long, so refused rather than wrapped.
    EXPECT_FALSE(quendra::parseWholeNumber("99999999999999999999", v));
}
