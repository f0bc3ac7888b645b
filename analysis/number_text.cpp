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

std::string significantFiguresText(double value, int digits) {
    if (!std::isfinite(value)) return {};
    digits = std::clamp(digits, 1, 17);
    char buffer[64];
    // The exponent as the value rounds to the digits asked (9.99996 to 5 digits is 10.000).
    const auto scientific =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
    const std::string text(buffer, scientific.ptr);
    const int exponent = value == 0.0 ? 0 : std::stoi(text.substr(text.find('e') + 1));
    if (exponent < -4 || exponent >= digits) return text;
    const auto fixed =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits - 1 - exponent);
    return std::string(buffer, fixed.ptr);
}

std::string fixedOrEmpty(double value, int decimals) {
    if (!std::isfinite(value)) return {};
    return formatFixed(value, decimals);
}

}  // namespace quendra
