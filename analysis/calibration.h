#pragma once

#include <array>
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
    Quadratic,  ///< response = intercept + slope × c + curvature × c², for a response that bends
};

/// How a model makes the abscissa of its fit from a concentration.
enum class CalibrationAbscissa : std::uint8_t {
    Concentration,       ///< c itself
    Log10Concentration,  ///< log10 c, defined for c > 0 only; such a fit is always unweighted
};

/// One row of the table of calibration models: what names, writes and draws a model. The method
/// file, the Peaks window's list, the calibration plot, the CSV, the JSON and the report all read
/// it; the fit is the polynomial of `coefficients` terms in the row's abscissa.
struct CalibrationModelRow {
    CalibrationModel model;
    const char* name;      ///< as every file, list and page writes it ("Linear")
    const char* equation;  ///< UTF-8, "response = intercept + slope × c"
    int coefficients;      ///< 2: intercept and slope; 3: and the curvature
    CalibrationAbscissa abscissa;

    bool logAbscissa() const { return abscissa == CalibrationAbscissa::Log10Concentration; }
};

/// Every calibration model, in the order the Peaks window lists them.
std::span<const CalibrationModelRow> calibrationModels();

/// The row of a model.
const CalibrationModelRow& calibrationModelRow(CalibrationModel model);

/// How much each standard counts in the fit. Weights apply where the abscissa is the
/// concentration (linear and quadratic models); the Nernstian model is always unweighted.
enum class CalibrationWeighting : std::uint8_t {
    None,
    InverseX,         ///< 1/c: standards of relative rather than constant scatter
    InverseXSquared,  ///< 1/c²
};

/// One standard: its concentration and its response (height in V or area in V·s).
struct CalibrationPoint {
    double concentration = 0.0;
    double response = 0.0;
};

/// A (weighted) least-squares line or parabola through the standards. Weights are scaled so
/// that they add up to the number of standards; unweighted, every weight is 1.
struct CalibrationFit {
    bool valid = false;  ///< at least as many different abscissas as coefficients
    CalibrationModel model = CalibrationModel::Linear;
    CalibrationWeighting weighting = CalibrationWeighting::None;  ///< as applied (None for Nernstian)
    std::int64_t count = 0;                                       ///< standards used
    std::int64_t leftOut = 0;  ///< standards without an abscissa, a response or a weight (c = 0 under 1/c)
    double slope = 0.0;        ///< response per concentration unit, or per decade; at c = 0 for the parabola
    double intercept = 0.0;
    double curvature = 0.0;  ///< response per concentration unit squared (quadratic model only)
    double rSquared = std::numeric_limits<double>::quiet_NaN();        ///< weighted
    double slopeError = std::numeric_limits<double>::quiet_NaN();      ///< standard error of the slope
    double interceptError = std::numeric_limits<double>::quiet_NaN();  ///< standard error of the intercept
    /// Standard error of the curvature (quadratic model only; NaN for the others).
    double curvatureError = std::numeric_limits<double>::quiet_NaN();
    /// s(y/x): sqrt(Σ w (y − ŷ)² / (n − p)), p = 2 coefficients (3 for the parabola).
    double residualSd = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> residuals;  ///< response − fitted response, one per standard used
    double meanX = 0.0;             ///< weighted mean abscissa (c or log10 c)
    double meanY = 0.0;             ///< weighted mean response
    double sxx = 0.0;               ///< weighted sum of squared deviations of the abscissas from meanX
    double minX = 0.0, maxX = 0.0;  ///< abscissa range of the standards
    double weightScale = 1.0;       ///< a standard at abscissa x weighs rawWeight(x) × weightScale
    /// Response as a polynomial of u = x − meanX, and the inverse of its weighted normal matrix
    /// (row-major 3 × 3; the third row and column unused for the straight line).
    std::array<double, 3> centred{};
    std::array<double, 9> inverseNormal{};

    /// The fitted response at abscissa x.
    double responseAt(double x) const;
    /// The slope of the fitted response at abscissa x (the slope itself for a straight line).
    double slopeAt(double x) const;
    /// Number of fitted coefficients, as the model's row has them.
    int coefficients() const { return calibrationModelRow(model).coefficients; }
};

/// The abscissa of a concentration under the model (c, or log10 c); NaN for c ≤ 0 when Nernstian.
double calibrationAbscissa(CalibrationModel model, double concentration);

/// The unscaled weight of a standard at abscissa x: 1, 1/x or 1/x² (NaN where x ≤ 0 under a
/// weighting, so that such a standard cannot be weighted).
double rawWeight(CalibrationWeighting weighting, double x);

/// Fits the standards. Standards whose abscissa, response or weight is not finite (a Nernstian
/// standard of concentration 0, a standard of 0 under 1/c) are left out and counted in leftOut.
CalibrationFit fitCalibration(CalibrationModel model, std::span<const CalibrationPoint> standards,
                              CalibrationWeighting weighting = CalibrationWeighting::None);

/// A concentration read off a calibration, with its 95 % confidence interval.
struct UnknownResult {
    bool valid = false;
    double concentration = std::numeric_limits<double>::quiet_NaN();
    double low = std::numeric_limits<double>::quiet_NaN();   ///< lower confidence limit
    double high = std::numeric_limits<double>::quiet_NaN();  ///< upper confidence limit
    bool extrapolated = false;                               ///< outside the standards' range
    /// The unknown's replicates scatter more than the standards about the line: the interval is
    /// widened by their own SD.
    bool ownScatter = false;
};

/// Reads the concentration of an unknown whose `replicates` responses average `meanResponse`
/// and scatter with SD `replicateSd` (NaN with one replicate). The interval is the usual one of
/// inverse prediction: x0 ± t(0.975, n − 2) × sqrt(v0/m + s(y/x)² × (1/n + (ȳ0 − ȳ)² /
/// (b² Sxx))) / |b|, with the weighted means, Sxx and s(y/x), and v0 the variance of one response
/// at x0: s(y/x)²/w0, w0 the scaled weight at x0 (1 unweighted), or the replicates' own SD² where
/// their SD is above s(y/x)/√w0 (ownScatter), taken back through 10^x for the Nernstian model. For the parabola, b is
/// its slope at x0 and 1/n + (ȳ0 − ȳ)²/(b² Sxx) becomes the variance of the fitted response at x0 over s(y/x)², with t
/// at n − 3 degrees of freedom; of its two roots, the one in the standards' range (else the nearer one) is taken. The
/// interval needs one standard more than the model has coefficients; without it the interval is NaN. A slope of zero
/// (responses equal within their rounding) reads nothing.
UnknownResult readUnknown(const CalibrationFit& fit, double meanResponse, std::int64_t replicates,
                          double replicateSd = std::numeric_limits<double>::quiet_NaN());

/// The two-sided 95 % quantile of Student's t with `df` degrees of freedom (df ≥ 1), computed
/// from the distribution to about 1e-12; NaN for df < 1.
double studentT975(std::int64_t df);

/// The probability that |T| exceeds `t` (≥ 0) for Student's t with `df` degrees of freedom (> 0).
double studentTwoSidedTail(double t, double df);

/// The ideal Nernstian slope in mV per decade: 1000 × ln(10) × R × T / (z × F), T in kelvin from
/// `celsius`. 59.16 mV for z = 1 at 25 °C. z must not be 0.
double theoreticalNernstSlope(double charge, double celsius);

}  // namespace quendra
