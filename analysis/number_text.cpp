#include "analysis/number_text.h"

#include "base/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quendra {

std::string shortestText(double value) {
    if (!std::isfinite(value)) return {};
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string significantText(double value, int digits) {
    if (!std::isfinite(value)) return {};
    char buffer[40];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, std::clamp(digits, 1, 17));
    return std::string(buffer, result.ptr);
}

std::string fixedOrEmpty(double value, int decimals) {
    if (!std::isfinite(value)) return {};
    return formatFixed(value, decimals);
}

}  // namespace quendra
