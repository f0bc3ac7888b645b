/*
 * Holds the bulk formatter and the [Data] line reader to the results of the shared number
 * functions, which serve as the reference. Both tests first go through hand-picked edge cases and
 * then 200000 pseudo-random values from a fixed seed. The reader's expected result is rebuilt step
 * by step from the line rules and parseNumber, so a change to those rules has to be made here too.
 */
#include "datafile/bulk_numbers.h"
#include "base/numbers.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

using namespace quendra;

namespace {

std::string bulk(double value, int decimals) {
    std::string s;
    appendFixedBulk(s, value, decimals);
    return s;
}

}  // namespace

// The fast formatter must write exactly what the shared one writes, halves and edges included.
TEST(BulkNumbers, FormatsExactlyLikeAppendFixed) {
    // Mixes signed zeros, ties, values that round to zero or carry into a new digit (999.9995 with
    // 3 decimals), huge magnitudes and non-finite values.
    const double edges[] = {0.0,  -0.0,     0.125,     2.5,      -2.5,     0.05,        1.005, -0.0001, 0.5,
                            1e-9, -1e-9,    4e15,      -4e15,    9.5e15,   1e20,        1e300, -1e-300, 123456.789,
                            NAN,  INFINITY, -INFINITY, 0.000123, 999.9995, -0.00049999, 0.0005};
    for (const double v : edges) {
        for (int d = 0; d <= 12; ++d) {
            SCOPED_TRACE(std::to_string(v) + " with " + std::to_string(d));
            EXPECT_EQ(bulk(v, d), formatFixed(v, d));
        }
    }
    std::mt19937_64 random(20240314);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::uniform_int_distribution<int> decimals(0, 10);
    for (int i = 0; i < 200000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        const int d = decimals(random);
        const std::string expected = formatFixed(v, d);
        const std::string got = bulk(v, d);
        // Compared by hand so that the first mismatch ends the loop instead of reporting up to
        // 200000 failures.
        if (got != expected) {
            ADD_FAILURE() << v << " with " << d << ": " << got << " instead of " << expected;
            break;
        }
    }
    // Values lying exactly on a half of the last digit.
    for (int i = -2000; i <= 2000; ++i) {
        // For i = 12 this is 0.125, an exact tie. For i = 0 it is 0.005, which no double holds
        // exactly, so both formatters must agree on which side of the half it lies.
        const double v = (i + 0.5) / 100.0;
        EXPECT_EQ(bulk(v, 2), formatFixed(v, 2)) << v;
        EXPECT_EQ(bulk(i + 0.5, 0), formatFixed(i + 0.5, 0));
    }
}

// A [Data] line is what parseNumber reads once end blanks are off and a decimal comma is a point.
TEST(BulkNumbers, ReadsLinesExactlyLikeParseNumber) {
    const char* texts[] = {"12.3456",
                           "-0.0000",
                           "0",
                           "+7",
                           "  -3.25",
                           "5.",
                           ".5",
                           "1e3",
                           "1E-3",
                           "-",
                           "",
                           "abc",
                           "1,5",
                           "12.5x",
                           "12.5 ",
                           "1e999",
                           "9007199254740993",
                           "123456789012345678901",
                           "0.1",
                           "0.30000000000000004",
                           "-123456.789012345",
                           "00012.50",
                           "-0,125\t",
                           "1,5e3",
                           "1,2,3",
                           "1,234.5",
                           ",",
                           " ",
                           "1e309",
                           "nan",
                           "inf",
                           "7.5 x "};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string normal(text);
        // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole
        // string is erased.
        normal.erase(normal.find_last_not_of(" \t") + 1);
        const auto comma = normal.find(',');
        bool expectedOk = true;
        double expected = 0.0;
        // A comma counts as the decimal sign only when it is the sole separator: "1,5e3" is 1500,
        // but "1,2,3" and "1,234.5" are refused.
        if (comma != std::string::npos &&
            (normal.find(',', comma + 1) != std::string::npos || normal.find('.') != std::string::npos)) {
            expectedOk = false;
        } else if (!normal.empty()) {
            if (comma != std::string::npos) normal[comma] = '.';
            const ParsedNumber parsed = parseNumber(std::string_view(normal));
            expectedOk = parsed.errorPos == 0 && std::isfinite(parsed.value);
            expected = parsed.value;
        }
        // Starts at a value no text here stands for, so a reader that accepts an empty line
        // without storing 0 is noticed.
        double value = 42;
        EXPECT_EQ(readNumberLine(text, value), expectedOk);
        if (expectedOk) {
            EXPECT_EQ(value, expected);
            // Needed beside the comparison above, since -0.0 == 0.0 holds: "-0.0000" must keep its
            // sign.
            EXPECT_EQ(std::signbit(value), std::signbit(expected));
        }
    }
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> any(-1000.0, 1000.0);
    std::uniform_int_distribution<int> decimals(0, 12);
    for (int i = 0; i < 200000; ++i) {
        const std::string text = formatFixed(any(random), decimals(random));
        double value = 0;
        ASSERT_TRUE(readNumberLine(text, value)) << text;
        // The reference is the parsed text, not the random value, which formatting has already
        // rounded.
        ASSERT_EQ(value, parseNumber(std::string_view(text)).value) << text;
    }
}
