#include "analysis/calibration.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <numbers>

namespace quendra {

ReplicateStats replicateStats(std::span<const double> values) {
    ReplicateStats s;
    s.count = static_cast<std::int64_t>(values.size());
    if (values.empty()) return s;
    double sum = 0.0;
    for (double v : values) sum += v;
    s.mean = sum / static_cast<double>(values.size());
    if (values.size() < 2) return s;
    double squares = 0.0;
    for (double v : values) squares += (v - s.mean) * (v - s.mean);
    s.sd = std::sqrt(squares / static_cast<double>(values.size() - 1));
    if (s.mean != 0.0) s.rsdPercent = 100.0 * s.sd / std::fabs(s.mean);
    return s;
}

double calibrationAbscissa(CalibrationModel model, double concentration) {
    if (model == CalibrationModel::Linear) return concentration;
    return concentration > 0.0 ? std::log10(concentration) : std::numeric_limits<double>::quiet_NaN();
}

CalibrationFit fitCalibration(CalibrationModel model, std::span<const CalibrationPoint> standards) {
    CalibrationFit fit;
    fit.model = model;
    std::vector<std::array<double, 2>> xy;
    for (const CalibrationPoint& p : standards) {
        const double x = calibrationAbscissa(model, p.concentration);
        if (std::isfinite(x) && std::isfinite(p.response)) xy.push_back({x, p.response});
    }
    fit.count = static_cast<std::int64_t>(xy.size());
    if (xy.size() < 2) return fit;
    const auto n = static_cast<double>(xy.size());
    double sx = 0.0, sy = 0.0;
    for (const auto& [x, y] : xy) {
        sx += x;
        sy += y;
    }
    fit.meanX = sx / n;
    fit.meanY = sy / n;
    double sxx = 0.0, sxy = 0.0, syy = 0.0;
    fit.minX = fit.maxX = xy.front()[0];
    for (const auto& [x, y] : xy) {
        sxx += (x - fit.meanX) * (x - fit.meanX);
        sxy += (x - fit.meanX) * (y - fit.meanY);
        syy += (y - fit.meanY) * (y - fit.meanY);
        fit.minX = std::min(fit.minX, x);
        fit.maxX = std::max(fit.maxX, x);
    }
    if (!(sxx > 0.0)) return fit;
    fit.sxx = sxx;
    fit.slope = sxy / sxx;
    // Responses that differ by no more than their rounding give a slope made of rounding errors:
    // it is zero, and reads no concentration.
    double largest = 0.0;
    for (const auto& [x, y] : xy) largest = std::max(largest, std::fabs(y));
    const double rounding = 16.0 * std::numeric_limits<double>::epsilon() * largest;
    if (syy <= n * rounding * rounding) {
        fit.slope = 0.0;
        syy = 0.0;
    }
    fit.intercept = fit.meanY - fit.slope * fit.meanX;
    double ssres = 0.0;
    for (const auto& [x, y] : xy) {
        const double r = y - (fit.intercept + fit.slope * x);
        fit.residuals.push_back(r);
        ssres += r * r;
    }
    fit.rSquared = syy > 0.0 ? 1.0 - ssres / syy : 1.0;
    if (xy.size() > 2) {
        fit.residualSd = std::sqrt(ssres / (n - 2.0));
        fit.slopeError = fit.residualSd / std::sqrt(sxx);
    }
    fit.valid = true;
    return fit;
}

double studentT975(std::int64_t df) {
    static constexpr std::array<double, 30> kTable = {
        12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
        2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
        2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};
    if (df < 1) return std::numeric_limits<double>::quiet_NaN();
    if (df <= 30) return kTable[static_cast<std::size_t>(df - 1)];
    // Beyond the table the quantile is close to linear in 1/df: 2.042 at 30, 1.960 at infinity.
    return 1.960 + (2.042 - 1.960) * 30.0 / static_cast<double>(df);
}

UnknownResult readUnknown(const CalibrationFit& fit, double meanResponse, std::int64_t replicates, double replicateSd) {
    UnknownResult u;
    if (!fit.valid || fit.slope == 0.0 || !std::isfinite(meanResponse) || replicates < 1) return u;
    const double x0 = (meanResponse - fit.intercept) / fit.slope;
    const auto back = [&](double x) { return fit.model == CalibrationModel::Linear ? x : std::pow(10.0, x); };
    u.valid = true;
    u.concentration = back(x0);
    u.extrapolated = x0 < fit.minX || x0 > fit.maxX;
    if (fit.count > 2 && std::isfinite(fit.residualSd)) {
        const double b = fit.slope;
        const double dy = meanResponse - fit.meanY;
        // The unknown's own term assumes it scatters like the standards; where its replicates
        // scatter more, their SD stands in for s(y/x) in that term.
        double own = fit.residualSd;
        if (replicates > 1 && std::isfinite(replicateSd) && replicateSd > fit.residualSd) {
            own = replicateSd;
            u.ownScatter = true;
        }
        const double sx0 =
            std::sqrt(own * own / static_cast<double>(replicates) +
                      fit.residualSd * fit.residualSd * (1.0 / static_cast<double>(fit.count) + dy * dy / (b * b * fit.sxx))) /
            std::fabs(b);
        const double half = studentT975(fit.count - 2) * sx0;
        u.low = back(x0 - half);
        u.high = back(x0 + half);
    }
    return u;
}

double theoreticalNernstSlope(double charge, double celsius) {
    constexpr double kGasConstant = 8.314462618;  // J/(mol K)
    constexpr double kFaraday = 96485.33212;      // C/mol
    return 1000.0 * std::numbers::ln10 * kGasConstant * (celsius + 273.15) / (charge * kFaraday);
}

}  // namespace quendra
