#include "analysis/saved_values.h"

#include "base/numbers.h"

#include <cmath>
#include <string>

namespace quendra {

std::vector<double> unitValuesAsSaved(std::span<const double> volts, double unitFactor, int decimals) {
    std::vector<double> out;
    out.reserve(volts.size());
    std::string text;
    for (double v : volts) {
        // A missing point is written "NaN" and read back as missing, never as 0 V.
        if (std::isnan(v)) {
            out.push_back(v);
            continue;
        }
        text.clear();
        appendFixed(text, v / unitFactor, decimals);
        out.push_back(parseNumber(text).value);
    }
    return out;
}

std::vector<double> valuesAsSaved(std::span<const double> volts, double unitFactor, int decimals) {
    std::vector<double> out = unitValuesAsSaved(volts, unitFactor, decimals);
    for (double& v : out) v *= unitFactor;
    return out;
}

}  // namespace quendra
