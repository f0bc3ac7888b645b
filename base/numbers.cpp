#include "numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quendra {

ParsedNumber parseNumber(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    const std::size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t mantissaStart = i;
    std::size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < n && text[i] == '.') {
        std::size_t j = i + 1;
        std::size_t fraction = 0;
        while (j < n && text[j] >= '0' && text[j] <= '9') ++j, ++fraction;
        if (digits + fraction > 0) {
            digits += fraction;
            i = j;
        }
    }
    if (digits == 0) {
        // Nothing numeric at all: the value is 0 and the first character past the blanks is bad.
        return {0.0, static_cast<int>(mantissaStart < n ? mantissaStart + 1 : n + 1)};
    }
    std::size_t end = i;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t expDigitsStart = j;
        while (j < n && text[j] >= '0' && text[j] <= '9') ++j;
        // A dangling exponent mark leaves the value as it stood before it; the mark is the fault.
        if (j > expDigitsStart) end = j;
    }
    std::string_view number = text.substr(start, end - start);
    if (number.front() == '+') number.remove_prefix(1);
    std::string buffer;
    if (number.front() == '.') {
        buffer = "0";
        buffer.append(number);
    } else if (number.size() > 1 && number[0] == '-' && number[1] == '.') {
        buffer = "-0";
        buffer.append(number.substr(1));
    }
    const std::string_view source = buffer.empty() ? number : std::string_view(buffer);
    double value = 0.0;
    const auto result =
        std::from_chars(source.data(), source.data() + source.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // An underflow is zero. An overflow is no number at all: an infinite period or cycle
        // time would hold a run that never stores a point, so it fails like text without digits.
        const std::size_t e = source.find_first_of("eE");
        const bool underflow = e != std::string_view::npos && e + 1 < source.size() && source[e + 1] == '-';
        if (!underflow) return {0.0, static_cast<int>(start + 1)};
        value = 0.0;
    }
    return {value, end == n ? 0 : static_cast<int>(end + 1)};
}

ParsedNumber parseNumber(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return parseNumber(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

double numberValue(std::string_view text) { return parseNumber(text).value; }
double numberValue(const QString& text) { return parseNumber(text).value; }

std::optional<double> wholeTextNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const ParsedNumber n = parseNumber(trimmed);
    if (n.errorPos != 0 || !std::isfinite(n.value)) return std::nullopt;
    return n.value;
}

bool parseWholeNumber(std::string_view text, long long& out) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    text.remove_prefix(i);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    long long v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v, 10);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    out = v;
    return true;
}

void appendFixed(std::string& out, double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 30) decimals = 30;
    if (std::isnan(value)) {
        out.append("NAN");
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-INF" : "INF");
        return;
    }
    char buffer[400];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    char* begin = buffer;
    if (buffer[0] == '-') {
        bool allZero = true;
        for (char* p = buffer + 1; p < r.ptr; ++p) {
            if (*p >= '1' && *p <= '9') {
                allZero = false;
                break;
            }
        }
        if (allZero) begin = buffer + 1;
    }
    out.append(begin, r.ptr);
}

std::string formatFixed(double value, int decimals) {
    std::string s;
    appendFixed(s, value, decimals);
    return s;
}

QString formatFixedQ(double value, int decimals) { return QString::fromStdString(formatFixed(value, decimals)); }

double roundHalfEven(double x) { return std::nearbyint(x); }

int roundToInt(double x) {
    if (std::isnan(x)) return 0;
    const double r = std::nearbyint(x);
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

void appendShortest(std::string& out, double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

}  // namespace quendra
