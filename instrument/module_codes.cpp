/*
 * Turns quantities and settings into register bytes and codes by pure calculation, without
 * touching the bus. Callers send the results themselves.
 */
#include "instrument/module_codes.h"

#include "base/numbers.h"

#include <cmath>

namespace quendra {

// Needs at least one bound, since an empty span gives -1. With bounds 5, 2, 0.5 and 0.2, a value
// of 0.3 exceeds 0.2 but not 0.5 and gives index 2. NaN exceeds nothing and keeps the last index.
int rangeSearch(double x, std::span<const double> bounds) {
    const double magnitude = std::fabs(x);
    int i = static_cast<int>(bounds.size()) - 1;
    while (i > 0 && magnitude > bounds[static_cast<std::size_t>(i)]) --i;
    return i;
}

ValveBytes valveBytes(std::uint16_t mask) {
    auto group = [mask](int first) {
        std::uint8_t byte = 0;
        // Mask 0x0005 (valves 1 and 3) gives 0x33 in the first group; mask bits 12 to 15 reach no
        // group.
        for (int k = 0; k < 4; ++k)
            if (mask & (1u << (first + k))) byte |= static_cast<std::uint8_t>(0x03u << (2 * k));
        return byte;
    };
    return {group(0), group(4), group(8)};
}

std::uint8_t pumpSpeedByte(double speedPercent) {
    // Formed in extended precision and then stored as a double, so that 50 % gives exactly 127.5
    // (which rounds to 128), not the 127.49999999999999 of a plain double product.
    double s = static_cast<double>(std::fabs(static_cast<long double>(speedPercent) * 2.55L));
    if (s > 255.0) s = 255.0;
    // NaN slips past the cap above, because comparing it is false, and must become 0 before
    // rounding.
    if (std::isnan(s)) s = 0.0;
    return static_cast<std::uint8_t>(roundToInt(s));
}

std::uint8_t pumpRunByte(double speedPercent) {
    if (speedPercent > 0) return 1;
    if (speedPercent < 0) return 3;
    return 0;
}

int limitCode(double code) {
    if (std::isnan(code)) return kCodeZero;
    if (code < 0) code = 0;
    if (code > kCodeMax) code = kCodeMax;
    return roundToInt(code);
}

double currentUnitFactor(int unitIndex) {
    static constexpr std::array<double, 5> factors = {1e-12, 1e-9, 1e-6, 1e-3, 1.0};
    if (unitIndex < 0 || unitIndex >= static_cast<int>(factors.size())) return 1e-6;
    return factors[static_cast<std::size_t>(unitIndex)];
}

}  // namespace quendra
