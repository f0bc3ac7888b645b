#include "bulk_numbers.h"

#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quendra {
namespace {

// Powers of ten that a double holds exactly.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Below this every integer is a double, and scaled values keep a fraction to decide rounding on.
constexpr double kScaledLimit = 4.0e15;
constexpr std::uint64_t kExactMantissa = std::uint64_t{1} << 53;

}  // namespace

char* writeFixedBulk(char* out, double value, int decimals) {
    if (decimals < 0 || decimals > 15 || !std::isfinite(value)) return nullptr;
    const double scaled = value * kPow10[decimals];
    const double magnitude = std::fabs(scaled);
    if (!(magnitude < kScaledLimit)) return nullptr;
    const double floor = std::floor(scaled);
    const double fraction = scaled - floor;  // exact below 2^52
    // The product is off by at most half an ulp of `scaled`; a fraction nearer a half than that
    // could round either way in exact arithmetic, so the exact formatter decides.
    if (std::fabs(fraction - 0.5) <= magnitude * 0x1p-51 + 0x1p-60) return nullptr;
    const double rounded = fraction > 0.5 ? floor + 1.0 : floor;
    auto units = static_cast<std::uint64_t>(std::fabs(rounded));
    if (units != 0 && rounded < 0) *out++ = '-';

    // Digits from the last one backwards: the decimals, the point, then at least one whole digit.
    char digits[kFixedBulkRoom];
    char* p = digits + sizeof digits;
    for (int k = 0; k < decimals; ++k) {
        *--p = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    if (decimals > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    const auto length = static_cast<std::size_t>(digits + sizeof digits - p);
    std::memcpy(out, p, length);
    return out + length;
}

void appendFixedBulk(std::string& out, double value, int decimals) {
    char buffer[kFixedBulkRoom];
    if (char* end = writeFixedBulk(buffer, value, decimals)) {
        out.append(buffer, end);
    } else {
        appendFixed(out, value, decimals);
    }
}

bool readNumberLine(std::string_view text, double& value) {
    // End blanks are not part of the number (an editor or another program may leave them).
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) {
        value = 0.0;
        return true;
    }

    // The direct way: blanks, a sign, digits, one "." or decimal "," and digits, nothing else.
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    const std::size_t integerStart = i;
    while (i < n && text[i] >= '0' && text[i] <= '9' && digits < 18) {
        mantissa = mantissa * 10 + static_cast<unsigned>(text[i++] - '0');
        ++digits;
    }
    bool direct = i > integerStart;
    if (direct && i < n && (text[i] == '.' || text[i] == ',')) {
        const std::size_t fractionStart = ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9' && digits < 18) {
            mantissa = mantissa * 10 + static_cast<unsigned>(text[i++] - '0');
            ++digits;
        }
        fractionDigits = static_cast<int>(i - fractionStart);
        direct = fractionDigits > 0;
    }
    if (direct && i == n && mantissa < kExactMantissa) {
        // Both operands are exact, so the one division rounds correctly.
        const double magnitude = static_cast<double>(mantissa) / kPow10[fractionDigits];
        value = negative ? -magnitude : magnitude;
        return true;
    }

    // A decimal comma, as a program set to such a locale writes it, is the point it stands for:
    // one "," and no "." beside it.
    const std::size_t comma = text.find(',');
    ParsedNumber parsed;
    if (comma == std::string_view::npos) {
        parsed = parseNumber(text);
    } else {
        if (text.find(',', comma + 1) != std::string_view::npos || text.find('.') != std::string_view::npos)
            return false;
        std::string withPoint(text);
        withPoint[comma] = '.';
        parsed = parseNumber(std::string_view(withPoint));
    }
    if (parsed.errorPos != 0 || !std::isfinite(parsed.value)) return false;
    value = parsed.value;
    return true;
}

}  // namespace quendra
