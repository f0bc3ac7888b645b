#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace quendra {

/// Mean, standard deviation (n − 1) and relative standard deviation of a group of replicates.
/// With one value SD and RSD are NaN; RSD is NaN also for a zero mean.
struct ReplicateStats {
    std::int64_t count = 0;
    double mean = std::numeric_limits<double>::quiet_NaN();
    double sd = std::numeric_limits<double>::quiet_NaN();
    double rsdPercent = std::numeric_limits<double>::quiet_NaN();  ///< 100 × SD / |mean|
};

ReplicateStats replicateStats(std::span<const double> values);

/// The response model of a calibration.
enum class CalibrationModel : std::uint8_t {
    Linear,     ///< response = intercept + slope × c
    Nernstian,  ///< response = intercept + slope × log10 c (c > 0), slope in V per decade for heights
};

/// One standard: its concentration and its response (height in V or area in V·s).
struct CalibrationPoint {
    double concentration = 0.0;
    double response = 0.0;
};

/// A least-squares line through the standards.
struct CalibrationFit {
    bool valid = false;      ///< at least two standards at two different abscissas
    CalibrationModel model = CalibrationModel::Linear;
    std::int64_t count = 0;  ///< standards used
    double slope = 0.0;      ///< response per concentration unit, or per decade
    double intercept = 0.0;
    double rSquared = std::numeric_limits<double>::quiet_NaN();
    double slopeError = std::numeric_limits<double>::quiet_NaN();  ///< standard error of the slope
    double residualSd = std::numeric_limits<double>::quiet_NaN();  ///< s(y/x), n − 2 degrees of freedom
    std::vector<double> residuals;  ///< response − fitted response, one per standard used
    double meanX = 0.0;     ///< mean abscissa (c or log10 c)
    double meanY = 0.0;     ///< mean response
    double sxx = 0.0;       ///< sum of squared deviations of the abscissas
    double minX = 0.0, maxX = 0.0;  ///< abscissa range of the standards
};

/// The abscissa of a concentration under the model (c, or log10 c); NaN for c ≤ 0 when Nernstian.
double calibrationAbscissa(CalibrationModel model, double concentration);

/// Fits the standards. Standards whose abscissa or response is not finite (a Nernstian standard
/// of concentration 0, for instance) are left out.
CalibrationFit fitCalibration(CalibrationModel model, std::span<const CalibrationPoint> standards);

/// A concentration read off a calibration, with its 95 % confidence interval.
struct UnknownResult {
    bool valid = false;
    double concentration = std::numeric_limits<double>::quiet_NaN();
    double low = std::numeric_limits<double>::quiet_NaN();   ///< lower confidence limit
    double high = std::numeric_limits<double>::quiet_NaN();  ///< upper confidence limit
    bool extrapolated = false;  ///< outside the standards' range
    /// The unknown's replicates scatter more than the standards about the line: the interval is
    /// widened by their own SD.
    bool ownScatter = false;
};

/// Reads the concentration of an unknown whose `replicates` responses average `meanResponse`
/// and scatter with SD `replicateSd` (NaN with one replicate). The interval is the usual one of
/// inverse prediction: x0 ± t(0.975, n − 2) × sqrt(s²/m + s(y/x)² × (1/n + (ȳ0 − ȳ)² / (b² Sxx)))
/// / |b|, with s = s(y/x), or the replicates' own SD where that is larger (ownScatter), taken
/// back through 10^x for the Nernstian model. It needs three standards or more; with two the
/// interval is NaN. A slope of zero (responses equal within their rounding) reads nothing.
UnknownResult readUnknown(const CalibrationFit& fit, double meanResponse, std::int64_t replicates,
                          double replicateSd = std::numeric_limits<double>::quiet_NaN());

/// The two-sided 95 % quantile of Student's t with `df` degrees of freedom (df ≥ 1).
double studentT975(std::int64_t df);

/// The ideal Nernstian slope in mV per decade: 1000 × ln(10) × R × T / (z × F), T in kelvin from
/// `celsius`. 59.16 mV for z = 1 at 25 °C. z must not be 0.
double theoreticalNernstSlope(double charge, double celsius);

}  // namespace quendra
