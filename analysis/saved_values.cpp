#include "analysis/saved_values.h"

#include "base/numbers.h"

#include <string>

namespace quendra {

std::vector<double> valuesAsSaved(std::span<const double> volts, double unitFactor, int decimals) {
    std::vector<double> out;
    out.reserve(volts.size());
    std::string text;
    for (double v : volts) {
        text.clear();
        appendFixed(text, v / unitFactor, decimals);
        out.push_back(parseNumber(text).value * unitFactor);
    }
    return out;
}

}  // namespace quendra
