#include "analysis/calibration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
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

namespace {

// A model's name stays as it is in files and on the command line; the Peaks window shows it translated.
constexpr std::array<CalibrationModelRow, 3> kModels = {{
    {CalibrationModel::Linear, QT_TRANSLATE_NOOP("quendra::PeaksWindow", "Linear"), "response = intercept + slope × c",
     2, CalibrationAbscissa::Concentration},
    {CalibrationModel::Nernstian, QT_TRANSLATE_NOOP("quendra::PeaksWindow", "Nernstian"),
     "response = intercept + slope × log10 c", 2, CalibrationAbscissa::Log10Concentration},
    {CalibrationModel::Quadratic, QT_TRANSLATE_NOOP("quendra::PeaksWindow", "Quadratic"),
     "response = intercept + slope × c + curvature × c²", 3, CalibrationAbscissa::Concentration},
}};

}  // namespace

std::span<const CalibrationModelRow> calibrationModels() { return kModels; }

const CalibrationModelRow& calibrationModelRow(CalibrationModel model) {
    for (const CalibrationModelRow& row : kModels)
        if (row.model == model) return row;
    return kModels.front();
}

double calibrationAbscissa(CalibrationModel model, double concentration) {
    if (!calibrationModelRow(model).logAbscissa()) return concentration;
    return concentration > 0.0 ? std::log10(concentration) : std::numeric_limits<double>::quiet_NaN();
}

double rawWeight(CalibrationWeighting weighting, double x) {
    if (weighting == CalibrationWeighting::None) return 1.0;
    if (!(x > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    return weighting == CalibrationWeighting::InverseX ? 1.0 / x : 1.0 / (x * x);
}

double CalibrationFit::responseAt(double x) const {
    const double u = x - meanX;
    return centred[0] + u * (centred[1] + u * centred[2]);
}

double CalibrationFit::slopeAt(double x) const { return centred[1] + 2.0 * centred[2] * (x - meanX); }

namespace {

/// Inverts a symmetric positive definite matrix of size n (2 or 3) stored row-major in 3 × 3.
/// False when it is singular: a pivot that has lost all but a rounding error of its diagonal
/// means the abscissas do not span the model (a parabola through two concentrations).
bool invertNormal(std::array<double, 9> m, int n, std::array<double, 9>& inv) {
    const auto at = [](std::array<double, 9>& a, int r, int c) -> double& {
        return a[static_cast<std::size_t>(r * 3 + c)];
    };
    const std::array<double, 9> original = m;
    inv = {};
    for (int i = 0; i < n; ++i) at(inv, i, i) = 1.0;
    for (int c = 0; c < n; ++c) {
        const double p = at(m, c, c);
        if (!(p > 1e-10 * original[static_cast<std::size_t>(c * 3 + c)])) return false;
        for (int k = 0; k < n; ++k) {
            at(m, c, k) /= p;
            at(inv, c, k) /= p;
        }
        for (int r = 0; r < n; ++r) {
            if (r == c) continue;
            const double f = at(m, r, c);
            for (int k = 0; k < n; ++k) {
                at(m, r, k) -= f * at(m, c, k);
                at(inv, r, k) -= f * at(inv, c, k);
            }
        }
    }
    return true;
}

/// gᵀ M⁻¹ g cut to the fit's coefficients: the variance over s(y/x)² of the combination g of the
/// centred coefficients.
double varianceFactor(const CalibrationFit& fit, const std::array<double, 3>& g) {
    const int n = fit.coefficients();
    double sum = 0.0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            sum += g[static_cast<std::size_t>(r)] * fit.inverseNormal[static_cast<std::size_t>(r * 3 + c)] *
                   g[static_cast<std::size_t>(c)];
    return sum;
}

/// The variance of the fitted response at u over s(y/x)².
double responseVarianceFactor(const CalibrationFit& fit, double u) { return varianceFactor(fit, {1.0, u, u * u}); }

}  // namespace

CalibrationFit fitCalibration(CalibrationModel model, std::span<const CalibrationPoint> standards,
                              CalibrationWeighting weighting) {
    CalibrationFit fit;
    fit.model = model;
    fit.weighting = calibrationModelRow(model).logAbscissa() ? CalibrationWeighting::None : weighting;
    struct Point {
        double x, y, w;
    };
    std::vector<Point> points;
    double weightSum = 0.0;
    for (const CalibrationPoint& p : standards) {
        const double x = calibrationAbscissa(model, p.concentration);
        const double w = rawWeight(fit.weighting, x);
        if (std::isfinite(x) && std::isfinite(p.response) && std::isfinite(w) && w > 0.0) {
            points.push_back({x, p.response, w});
            weightSum += w;
        } else {
            ++fit.leftOut;
        }
    }
    fit.count = static_cast<std::int64_t>(points.size());
    const int terms = fit.coefficients();
    if (fit.count < terms || !(weightSum > 0.0) || !std::isfinite(weightSum)) return fit;
    const auto n = static_cast<double>(points.size());
    // Weights scaled to add up to n keep s(y/x) in the response's own units.
    fit.weightScale = n / weightSum;
    for (Point& p : points) p.w *= fit.weightScale;
    double sx = 0.0, sy = 0.0;
    fit.minX = fit.maxX = points.front().x;
    for (const Point& p : points) {
        sx += p.w * p.x;
        sy += p.w * p.y;
        fit.minX = std::min(fit.minX, p.x);
        fit.maxX = std::max(fit.maxX, p.x);
    }
    fit.meanX = sx / n;
    fit.meanY = sy / n;

    // Normal equations in u = x − x̄: centring keeps them well conditioned for concentrations far
    // from zero, and makes the straight line's matrix diagonal (n, Sxx).
    std::array<double, 9> normal{};
    std::array<double, 3> rhs{};
    double syy = 0.0;
    for (const Point& p : points) {
        const double u = p.x - fit.meanX;
        const std::array<double, 3> g = {1.0, u, u * u};
        for (int r = 0; r < terms; ++r) {
            rhs[static_cast<std::size_t>(r)] += p.w * g[static_cast<std::size_t>(r)] * p.y;
            for (int c = 0; c < terms; ++c)
                normal[static_cast<std::size_t>(r * 3 + c)] +=
                    p.w * g[static_cast<std::size_t>(r)] * g[static_cast<std::size_t>(c)];
        }
        fit.sxx += p.w * u * u;
        syy += p.w * (p.y - fit.meanY) * (p.y - fit.meanY);
    }
    if (!(fit.sxx > 0.0) || !invertNormal(normal, terms, fit.inverseNormal)) return fit;
    for (int r = 0; r < terms; ++r)
        for (int c = 0; c < terms; ++c)
            fit.centred[static_cast<std::size_t>(r)] +=
                fit.inverseNormal[static_cast<std::size_t>(r * 3 + c)] * rhs[static_cast<std::size_t>(c)];
    // Responses that differ by no more than their rounding give a slope made of rounding errors:
    // it is zero, and reads no concentration.
    double largest = 0.0;
    for (const Point& p : points) largest = std::max(largest, std::fabs(p.y));
    const double rounding = 16.0 * std::numeric_limits<double>::epsilon() * largest;
    if (syy <= n * rounding * rounding) {
        fit.centred = {fit.meanY, 0.0, 0.0};
        syy = 0.0;
    }
    // Back from u to x: y = c0 + c1 (x − m) + c2 (x − m)².
    const double m = fit.meanX;
    const auto [c0, c1, c2] = fit.centred;
    fit.intercept = c0 - c1 * m + c2 * m * m;
    fit.slope = c1 - 2.0 * c2 * m;
    fit.curvature = c2;

    double ssres = 0.0;
    for (const Point& p : points) {
        const double r = p.y - fit.responseAt(p.x);
        fit.residuals.push_back(r);
        ssres += p.w * r * r;
    }
    fit.rSquared = syy > 0.0 ? 1.0 - ssres / syy : 1.0;
    if (fit.count > terms) {
        fit.residualSd = std::sqrt(ssres / (n - terms));
        // Each coefficient at x = 0 is a combination of the centred ones: the intercept
        // c0 − m c1 + m² c2, the slope c1 − 2 m c2, the curvature c2.
        const auto error = [&fit](const std::array<double, 3>& g) {
            return fit.residualSd * std::sqrt(std::max(0.0, varianceFactor(fit, g)));
        };
        fit.interceptError = error({1.0, -m, m * m});
        fit.slopeError = error({0.0, 1.0, -2.0 * m});
        if (terms == 3) fit.curvatureError = error({0.0, 0.0, 1.0});
    }
    fit.valid = true;
    return fit;
}

namespace {

/// The continued fraction of the incomplete beta function (modified Lentz), for x below
/// (a + 1)/(a + b + 2) where it converges fast.
double betaFraction(double a, double b, double x) {
    constexpr double tiny = 1e-300;
    const auto guard = [](double v) { return std::fabs(v) < tiny ? tiny : v; };
    double c = 1.0;
    double d = 1.0 / guard(1.0 - (a + b) * x / (a + 1.0));
    double h = d;
    for (int m = 1; m <= 100000; ++m) {
        const double md = m;
        const double even = md * (b - md) * x / ((a + 2.0 * md - 1.0) * (a + 2.0 * md));
        d = 1.0 / guard(1.0 + even * d);
        c = guard(1.0 + even / c);
        h *= d * c;
        const double odd = -(a + md) * (a + b + md) * x / ((a + 2.0 * md) * (a + 2.0 * md + 1.0));
        d = 1.0 / guard(1.0 + odd * d);
        c = guard(1.0 + odd / c);
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1.0) < 1e-16) break;
    }
    return h;
}

/// The regularized incomplete beta function I_x(a, b).
double regularizedBeta(double a, double b, double x) {
    if (!(x > 0.0)) return 0.0;
    if (!(x < 1.0)) return 1.0;
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1.0) / (a + b + 2.0)) return front * betaFraction(a, b, x) / a;
    return 1.0 - front * betaFraction(b, a, 1.0 - x) / b;
}

}  // namespace

double studentTwoSidedTail(double t, double df) {
    if (!(df > 0.0) || std::isnan(t)) return std::numeric_limits<double>::quiet_NaN();
    t = std::fabs(t);
    if (std::isinf(t)) return 0.0;
    return regularizedBeta(df / 2.0, 0.5, df / (df + t * t));
}

namespace {

/// The quantile from the distribution itself, some 14 µs of work.
double computedStudentT975(std::int64_t df) {
    const auto nu = static_cast<double>(df);
    if (nu > 1e5) {
        // The logarithms of the beta function lose digits to cancellation here, while the
        // expansion about the normal quantile is exact to far below a double's rounding.
        constexpr double z = 1.959963984540054;
        const double z2 = z * z;
        return z + z * (z2 + 1.0) / (4.0 * nu) + z * ((5.0 * z2 + 16.0) * z2 + 3.0) / (96.0 * nu * nu) +
               z * (((3.0 * z2 + 19.0) * z2 + 17.0) * z2 - 15.0) / (384.0 * nu * nu * nu);
    }
    // The tail falls as t grows: bracket the quantile, then halve the bracket.
    double low = 0.0, high = 16.0;
    while (studentTwoSidedTail(high, nu) > 0.05) {
        low = high;
        high *= 2.0;
    }
    for (int i = 0; i < 200 && high - low > 1e-13 * high; ++i) {
        const double mid = 0.5 * (low + high);
        (studentTwoSidedTail(mid, nu) > 0.05 ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

}  // namespace

double studentT975(std::int64_t df) {
    if (df < 1) return std::numeric_limits<double>::quiet_NaN();
    // A table of a day's results asks for the same few degrees of freedom over and over: each is
    // computed once per thread.
    constexpr std::int64_t kKept = 1024;
    if (df > kKept) return computedStudentT975(df);
    thread_local std::array<double, kKept> kept = [] {
        std::array<double, kKept> a;
        a.fill(std::numeric_limits<double>::quiet_NaN());
        return a;
    }();
    double& t = kept[static_cast<std::size_t>(df - 1)];
    if (std::isnan(t)) t = computedStudentT975(df);
    return t;
}

namespace {

/// The abscissa, relative to the fit's centre, whose fitted response is y: the root of the parabola
/// in the standards' range, else the one nearest to it. NaN when there is none.
double centredAbscissa(const CalibrationFit& fit, double y) {
    const auto [c0, c1, c2] = fit.centred;
    // A curvature too small to matter against the slope over the standards' span is a line.
    const double span = std::max(fit.maxX - fit.minX, 0.0);
    if (fit.coefficients() < 3 || std::fabs(c2) * span <= 1e-12 * std::fabs(c1))
        return c1 != 0.0 ? (y - c0) / c1 : std::numeric_limits<double>::quiet_NaN();
    const double disc = c1 * c1 - 4.0 * c2 * (c0 - y);
    if (disc < 0.0) return std::numeric_limits<double>::quiet_NaN();
    // The numerically stable pair of roots.
    const double q = -0.5 * (c1 + std::copysign(std::sqrt(disc), c1));
    const double roots[2] = {q / c2, q != 0.0 ? (c0 - y) / q : q / c2};
    const double lo = fit.minX - fit.meanX, hi = fit.maxX - fit.meanX;
    const auto distance = [&](double u) { return u < lo ? lo - u : (u > hi ? u - hi : 0.0); };
    return distance(roots[1]) < distance(roots[0]) ? roots[1] : roots[0];
}

}  // namespace

UnknownResult readUnknown(const CalibrationFit& fit, double meanResponse, std::int64_t replicates, double replicateSd) {
    UnknownResult u;
    if (!fit.valid || !std::isfinite(meanResponse) || replicates < 1) return u;
    const double u0 = centredAbscissa(fit, meanResponse);
    const double b = fit.slopeAt(fit.meanX + u0);  // slope at the found abscissa
    if (!std::isfinite(u0) || b == 0.0) return u;
    const double x0 = fit.meanX + u0;
    const bool logAbscissa = calibrationModelRow(fit.model).logAbscissa();
    const auto back = [&](double x) { return logAbscissa ? std::pow(10.0, x) : x; };
    u.valid = true;
    u.concentration = back(x0);
    u.extrapolated = x0 < fit.minX || x0 > fit.maxX;
    const double w0 = rawWeight(fit.weighting, x0) * fit.weightScale;
    if (fit.count > fit.coefficients() && std::isfinite(fit.residualSd) && std::isfinite(w0) && w0 > 0.0) {
        // The unknown's own term assumes it scatters like the standards, whose spread at x0 the
        // weighting gives as s(y/x)/√w0. Where its replicates scatter more, their SD is measured at
        // x0 already and stands in for that spread as it is: dividing it by w0 as well would
        // count the weighting twice.
        const double s2 = fit.residualSd * fit.residualSd;
        double single = s2 / w0;
        if (replicates > 1 && std::isfinite(replicateSd) && replicateSd * replicateSd > single) {
            single = replicateSd * replicateSd;
            u.ownScatter = true;
        }
        const double sx0 =
            std::sqrt(single / static_cast<double>(replicates) + s2 * responseVarianceFactor(fit, u0)) / std::fabs(b);
        const double half = studentT975(fit.count - fit.coefficients()) * sx0;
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
