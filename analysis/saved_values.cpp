#include "analysis/saved_values.h"

#include "base/numbers.h"

#include <array>
#include <cmath>
#include <string>

namespace quendra {

namespace {

/// The powers of ten a fixed line can have digits for, each exact as a double.
constexpr std::array<double, 16> kPowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

/// `value` written with `decimals` digits and read back, through the text.
double throughText(double value, int decimals, std::string& text) {
    text.clear();
    appendFixed(text, value, decimals);
    return parseNumber(text).value;
}

}  // namespace

std::vector<double> unitValuesAsSaved(std::span<const double> volts, double unitFactor, int decimals) {
    std::vector<double> out;
    out.reserve(volts.size());
    std::string text;
    // A line holds the value rounded to the nearest multiple of 10^-decimals, and reading it back
    // gives that decimal correctly rounded: the integer count of those multiples divided by the
    // power of ten, both exact, is the same double. The count is found without the text; a value
    // whose exact product lies at a half (or beyond the exact integers) goes through the text, so
    // that ties round as the line writes them.
    const bool counted = decimals >= 0 && decimals < static_cast<int>(kPowersOfTen.size());
    const double scale = counted ? kPowersOfTen[static_cast<std::size_t>(decimals)] : 1.0;
    for (double v : volts) {
        // A missing point is written "NaN" and read back as missing, never as 0 V.
        if (std::isnan(v)) {
            out.push_back(v);
            continue;
        }
        const double x = v / unitFactor;
        const double scaled = x * scale;
        if (counted && std::fabs(scaled) < 0x1p52) {
            const double count = std::nearbyint(scaled);
            // The product's exact distance from the count, rounded once: below a half means the
            // count is the nearest one.
            if (std::fabs(std::fma(x, scale, -count)) < 0.5) {
                // A line of zeros carries no sign.
                out.push_back(count == 0.0 ? 0.0 : count / scale);
                continue;
            }
        }
        out.push_back(throughText(x, decimals, text));
    }
    return out;
}

std::vector<double> valuesAsSaved(std::span<const double> volts, double unitFactor, int decimals) {
    std::vector<double> out = unitValuesAsSaved(volts, unitFactor, decimals);
    for (double& v : out) v *= unitFactor;
    return out;
}

}  // namespace quendra
