#include "analysis/column_numbers.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quendra {

namespace {

int decadeOf(double v) { return static_cast<int>(std::floor(std::log10(std::fabs(v)))); }

/// The decade of the last digit `value` is given with.
int lastDigitDecade(double value, double uncertainty, int digits) {
    const bool withUncertainty = std::isfinite(uncertainty) && uncertainty > 0;
    if (value == 0) return withUncertainty ? decadeOf(uncertainty) - 1 : -(digits - 1);
    const int top = decadeOf(value);
    const int last = withUncertainty ? decadeOf(uncertainty) - 1 : top - (digits - 1);
    // At least the first significant digit, however wide the interval; no more than a double holds.
    return std::clamp(last, top - 16, top);
}

/// "2.99e-04" as a person writes it: "2.99e-4"; "1.5e+02": "1.5e2".
QString compactExponent(QString text) {
    static const QRegularExpression exponent(QStringLiteral("e([+-])0*(\\d)"));
    return text.replace(exponent, QStringLiteral("e\\1\\2")).replace(QStringLiteral("e+"), QStringLiteral("e"));
}

}  // namespace

QStringList columnNumbers(std::span<const double> values, std::span<const double> uncertainties, int digits) {
    bool fixed = true;
    for (const double v : values)
        if (std::isfinite(v) && v != 0 && (std::fabs(v) < 1e-3 || std::fabs(v) >= 1e5)) fixed = false;
    QStringList cells;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        if (!std::isfinite(v)) {
            cells << QString();
            continue;
        }
        const double u = i < uncertainties.size() ? uncertainties[i] : std::nan("");
        const int last = lastDigitDecade(v, u, digits);
        if (fixed) {
            cells << QString::number(v, 'f', std::clamp(-last, 0, 15));
        } else {
            const int top = v == 0 ? last : decadeOf(v);
            cells << compactExponent(QString::number(v, 'e', std::clamp(top - last, 0, 16)));
        }
    }
    return cells;
}

}  // namespace quendra
