// Replicate statistics and calibration against figures worked out by hand.
#include "analysis/calibration.h"
#include "analysis/analysis_method.h"
#include "analysis/calibration_plot.h"
#include "analysis/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quendra;

TEST(Replicates, MeanSdAndRsd) {
    const ReplicateStats four = replicateStats(std::vector<double>{1, 2, 3, 4});
    EXPECT_EQ(four.count, 4);
    EXPECT_DOUBLE_EQ(four.mean, 2.5);
    EXPECT_NEAR(four.sd, std::sqrt(5.0 / 3.0), 1e-12);
    EXPECT_NEAR(four.rsdPercent, 51.63978, 1e-4);
    const ReplicateStats one = replicateStats(std::vector<double>{5});
    EXPECT_DOUBLE_EQ(one.mean, 5.0);
    EXPECT_TRUE(std::isnan(one.sd));
    EXPECT_TRUE(std::isnan(replicateStats(std::vector<double>{-1, 1}).rsdPercent));  // zero mean
    EXPECT_EQ(replicateStats({}).count, 0);
}

TEST(Calibration, LinearFitByHand) {
    // Sxx = 5, Sxy = 9.7, Syy = 18.9, SSres = 0.082.
    const std::vector<CalibrationPoint> standards = {{1, 2.1}, {2, 3.9}, {3, 6.2}, {4, 7.8}};
    const CalibrationFit fit = fitCalibration(CalibrationModel::Linear, standards);
    ASSERT_TRUE(fit.valid);
    EXPECT_NEAR(fit.slope, 1.94, 1e-12);
    EXPECT_NEAR(fit.intercept, 0.15, 1e-12);
    EXPECT_NEAR(fit.rSquared, 1.0 - 0.082 / 18.9, 1e-12);
    EXPECT_NEAR(fit.slopeError, std::sqrt(0.041 / 5.0), 1e-12);
    EXPECT_NEAR(fit.interceptError, std::sqrt(0.041 * (1.0 / 4.0 + 2.5 * 2.5 / 5.0)), 1e-12);
    EXPECT_TRUE(std::isnan(fit.curvatureError));
    const std::vector<double> residuals = {0.01, -0.13, 0.23, -0.11};
    ASSERT_EQ(fit.residuals.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(fit.residuals[i], residuals[i], 1e-12);

    // At the standards' centre: x0 = 2.5 ± 4.303 × s(y/x)/b × sqrt(1 + 1/4).
    const UnknownResult middle = readUnknown(fit, 5.0, 1);
    EXPECT_NEAR(middle.concentration, 2.5, 1e-12);
    const double half = studentT975(2) * std::sqrt(0.041) / 1.94 * std::sqrt(1.25);
    EXPECT_NEAR(middle.low, 2.5 - half, 1e-9);
    EXPECT_NEAR(middle.high, 2.5 + half, 1e-9);
    EXPECT_FALSE(middle.extrapolated);
    // Three replicates narrow it; a response beyond the top standard is extrapolated.
    EXPECT_LT(readUnknown(fit, 5.0, 3).high, middle.high);
    const UnknownResult above = readUnknown(fit, 9.0, 1);
    EXPECT_NEAR(above.concentration, (9.0 - 0.15) / 1.94, 1e-12);
    EXPECT_TRUE(above.extrapolated);
}

TEST(Calibration, NernstianFitReadsDecades) {
    // 59 mV per decade through 1e-4, 1e-3 and 1e-2; the 0 standard has no logarithm and stays out.
    const std::vector<CalibrationPoint> standards = {{0.0, 0.05}, {1e-4, 0.100}, {1e-3, 0.159}, {1e-2, 0.218}};
    const CalibrationFit fit = fitCalibration(CalibrationModel::Nernstian, standards);
    ASSERT_TRUE(fit.valid);
    EXPECT_EQ(fit.count, 3);
    EXPECT_NEAR(fit.slope, 0.059, 1e-12);
    EXPECT_NEAR(fit.intercept, 0.336, 1e-12);
    EXPECT_NEAR(fit.rSquared, 1.0, 1e-12);
    const UnknownResult u = readUnknown(fit, 0.1885, 2);
    EXPECT_NEAR(u.concentration, std::pow(10.0, -2.5), 1e-12);
    EXPECT_NEAR(u.low, u.concentration, 1e-9);  // a perfect line has no spread
    EXPECT_FALSE(u.extrapolated);
    EXPECT_TRUE(readUnknown(fit, 0.05, 1).extrapolated);
}

TEST(Calibration, TooFewStandards) {
    EXPECT_FALSE(fitCalibration(CalibrationModel::Linear, std::vector<CalibrationPoint>{{1, 1}}).valid);
    EXPECT_FALSE(fitCalibration(CalibrationModel::Linear, std::vector<CalibrationPoint>{{1, 1}, {1, 2}}).valid);
    // Two standards give a line but no spread, so no interval.
    const CalibrationFit two = fitCalibration(CalibrationModel::Linear, std::vector<CalibrationPoint>{{1, 1}, {3, 2}});
    ASSERT_TRUE(two.valid);
    EXPECT_TRUE(std::isnan(two.slopeError));
    const UnknownResult u = readUnknown(two, 1.5, 1);
    EXPECT_DOUBLE_EQ(u.concentration, 2.0);
    EXPECT_TRUE(std::isnan(u.low));
    EXPECT_FALSE(readUnknown(CalibrationFit{}, 1.0, 1).valid);
}

TEST(Calibration, StudentAndNernst) {
    // t(1) = tan(0.475 π) and t(2) = 0.95 / sqrt(2 × 0.975 × 0.025) in closed form; the others
    // from the distribution's tables to ten digits, and 1.959964 at infinity.
    const std::pair<std::int64_t, double> quantiles[] = {{1, std::tan(0.475 * 3.14159265358979323846)},
                                                         {2, 0.95 / std::sqrt(2 * 0.975 * 0.025)},
                                                         {3, 3.182446305},
                                                         {10, 2.228138852},
                                                         {30, 2.042272456},
                                                         {1000, 1.962339081},
                                                         {1000000000, 1.959963987}};
    for (const auto& [df, t] : quantiles) {
        SCOPED_TRACE(df);
        EXPECT_NEAR(studentT975(df), t, 1e-9);
        if (df <= 1000) EXPECT_NEAR(studentTwoSidedTail(t, static_cast<double>(df)), 0.05, 1e-10);
    }
    EXPECT_TRUE(std::isnan(studentT975(0)));
    EXPECT_NEAR(theoreticalNernstSlope(1, 25), 59.16, 0.005);
    EXPECT_NEAR(theoreticalNernstSlope(2, 25), 29.58, 0.005);
    EXPECT_NEAR(theoreticalNernstSlope(-1, 25), -59.16, 0.005);
    EXPECT_NEAR(theoreticalNernstSlope(1, 37), 61.54, 0.01);
}

TEST(Calibration, UnknownThatScattersMoreThanTheStandards) {
    // Standards close to the line; an unknown whose two replicates read 5.0 and 2.0 (mean 3.5).
    const std::vector<CalibrationPoint> standards = {{1, 1.01}, {2, 1.99}, {3, 3.0}, {4, 4.01}, {5, 4.99}};
    const CalibrationFit fit = fitCalibration(CalibrationModel::Linear, standards);
    const double sd = std::sqrt(4.5);
    const UnknownResult textbook = readUnknown(fit, 3.5, 2);
    const UnknownResult own = readUnknown(fit, 3.5, 2, sd);
    EXPECT_FALSE(textbook.ownScatter);
    EXPECT_TRUE(own.ownScatter);
    EXPECT_NEAR(own.concentration, textbook.concentration, 1e-12);
    // t(3) × sqrt(sd²/2 + s(y/x)² × (1/5 + (3.5 − 3)²/(b² Sxx))) / b
    const double dy = 3.5 - fit.meanY;
    const double half =
        studentT975(3) *
        std::sqrt(sd * sd / 2 + fit.residualSd * fit.residualSd * (0.2 + dy * dy / (fit.slope * fit.slope * fit.sxx))) /
        fit.slope;
    EXPECT_NEAR(own.high - own.concentration, half, 1e-9);
    EXPECT_GT(own.high - own.low, 50 * (textbook.high - textbook.low));
    // Replicates that agree better than the standards keep the textbook interval.
    EXPECT_FALSE(readUnknown(fit, 3.5, 2, fit.residualSd / 2).ownScatter);
}

TEST(Calibration, SlopeZeroWithinRoundingReadsNothing) {
    // Standards that all give the same height: the fitted slope is rounding noise, not a line.
    const double h = 0.1 + 0.2;  // not exactly representable, so sums leave a trace
    const std::vector<CalibrationPoint> flat = {{1e-4, h}, {1e-3, 0.3}, {1e-2, h}, {3e-2, 0.30000000000000004}};
    for (CalibrationModel model : {CalibrationModel::Linear, CalibrationModel::Nernstian}) {
        const CalibrationFit fit = fitCalibration(model, flat);
        EXPECT_EQ(fit.slope, 0.0);
        EXPECT_FALSE(readUnknown(fit, 0.3, 1).valid);
    }
}

TEST(Calibration, InverseXWeightingByHand) {
    // Raw weights 1, 1/2, 1/4 scaled to add up to 3: 12/7, 6/7, 3/7. Weighted means x̄ = 12/7,
    // ȳ = 20/7; Sxx = 156/49, Sxy = 204/49, so b = 17/13 and a = 8/13. Residuals 1/13, −3/13,
    // 2/13 give Σ w r² = 6/91 on one degree of freedom; Σ w (y − ȳ)² = 270/49.
    const std::vector<CalibrationPoint> standards = {{1, 2}, {2, 3}, {4, 6}};
    const CalibrationFit fit = fitCalibration(CalibrationModel::Linear, standards, CalibrationWeighting::InverseX);
    ASSERT_TRUE(fit.valid);
    EXPECT_EQ(fit.weighting, CalibrationWeighting::InverseX);
    EXPECT_NEAR(fit.slope, 17.0 / 13.0, 1e-12);
    EXPECT_NEAR(fit.intercept, 8.0 / 13.0, 1e-12);
    EXPECT_NEAR(fit.meanX, 12.0 / 7.0, 1e-12);
    EXPECT_NEAR(fit.sxx, 156.0 / 49.0, 1e-12);
    const double s = std::sqrt(6.0 / 91.0);
    EXPECT_NEAR(fit.residualSd, s, 1e-12);
    EXPECT_NEAR(fit.slopeError, s / std::sqrt(156.0 / 49.0), 1e-12);
    EXPECT_NEAR(fit.rSquared, 1.0 - (6.0 / 91.0) / (270.0 / 49.0), 1e-12);
    EXPECT_NEAR(fit.residuals[1], -3.0 / 13.0, 1e-12);

    // y0 = 4 reads x0 = 44/17, where the scaled weight is (17/44) × 12/7 = 51/77.
    const UnknownResult u = readUnknown(fit, 4.0, 1);
    EXPECT_NEAR(u.concentration, 44.0 / 17.0, 1e-12);
    const double b = 17.0 / 13.0, dy = 4.0 - 20.0 / 7.0;
    const double half = studentT975(1) * s / b * std::sqrt(77.0 / 51.0 + 1.0 / 3.0 + dy * dy / (b * b * 156.0 / 49.0));
    EXPECT_NEAR(u.low, 44.0 / 17.0 - half, 1e-9);
    EXPECT_NEAR(u.high, 44.0 / 17.0 + half, 1e-9);

    // Two replicates of SD 1 at x0 scatter more than the line gives there, s/√w0 = 0.3155: their
    // mean has the variance 1/2, not 1/(2 w0), which would count the weighting twice.
    const double factor = 1.0 / 3.0 + dy * dy / (b * b * 156.0 / 49.0);
    const UnknownResult own = readUnknown(fit, 4.0, 2, 1.0);
    EXPECT_TRUE(own.ownScatter);
    EXPECT_NEAR(own.high - own.concentration, studentT975(1) * std::sqrt(0.5 + s * s * factor) / b, 1e-9);
    // SD 0.3 lies above s(y/x) = 0.2568 but below the 0.3155 expected at x0: the line's own term.
    const UnknownResult near = readUnknown(fit, 4.0, 2, 0.3);
    EXPECT_FALSE(near.ownScatter);
    EXPECT_NEAR(near.high - near.concentration, studentT975(1) * s / b * std::sqrt(77.0 / 102.0 + factor), 1e-9);
}

TEST(Calibration, InverseXSquaredWeightingAndZeroStandards) {
    // Raw weights 1, 1/4, 1/16 (∝ 16, 4, 1): x̄ = 4/3, ȳ = 50/21, b = 5/4, a = 5/7.
    const std::vector<CalibrationPoint> standards = {{0, 0.5}, {1, 2}, {2, 3}, {4, 6}};
    const CalibrationFit fit =
        fitCalibration(CalibrationModel::Linear, standards, CalibrationWeighting::InverseXSquared);
    ASSERT_TRUE(fit.valid);
    EXPECT_EQ(fit.count, 3);
    EXPECT_EQ(fit.leftOut, 1);  // c = 0 has no weight under 1/c²
    EXPECT_NEAR(fit.slope, 1.25, 1e-12);
    EXPECT_NEAR(fit.intercept, 5.0 / 7.0, 1e-12);
    // Unweighted, the zero standard counts; the Nernstian model ignores the weighting.
    EXPECT_EQ(fitCalibration(CalibrationModel::Linear, standards).count, 4);
    const CalibrationFit nernst =
        fitCalibration(CalibrationModel::Nernstian, standards, CalibrationWeighting::InverseX);
    EXPECT_EQ(nernst.weighting, CalibrationWeighting::None);
    EXPECT_EQ(nernst.count, 3);
    // Below zero a 1/c weight does not exist, so no interval there.
    const UnknownResult negative = readUnknown(fit, 0.0, 1);
    EXPECT_TRUE(negative.valid);
    EXPECT_LT(negative.concentration, 0.0);
    EXPECT_TRUE(std::isnan(negative.low));
}

TEST(Calibration, QuadraticByOrthogonalPolynomials) {
    // x = 0..3, u = x − 1.5; with P2 = u² − 1.25 the fit is 4.25 + 2.7 u + 0.75 P2, that is
    // 0.95 + 0.45 x + 0.75 x²; residuals 0.05, −0.15, 0.15, −0.05, Σ r² = 0.05 on one degree of
    // freedom; Σ (y − ȳ)² = 38.75.
    const std::vector<CalibrationPoint> standards = {{0, 1}, {1, 2}, {2, 5}, {3, 9}};
    const CalibrationFit fit = fitCalibration(CalibrationModel::Quadratic, standards);
    ASSERT_TRUE(fit.valid);
    EXPECT_NEAR(fit.intercept, 0.95, 1e-12);
    EXPECT_NEAR(fit.slope, 0.45, 1e-12);
    EXPECT_NEAR(fit.curvature, 0.75, 1e-12);
    EXPECT_NEAR(fit.residualSd, std::sqrt(0.05), 1e-12);
    EXPECT_NEAR(fit.rSquared, 1.0 - 0.05 / 38.75, 1e-12);
    // The slope at x = 0 is c1 − 3 c2, and c1, c2 are uncorrelated with variances s²/5 and s²/4.
    EXPECT_NEAR(fit.slopeError, std::sqrt(0.05) * std::sqrt(1.0 / 5.0 + 9.0 / 4.0), 1e-12);
    // The curvature is 0.75 P2 over Σ P2² = 4; the intercept is the fit at u = −1.5, where P2 = 1.
    EXPECT_NEAR(fit.curvatureError, std::sqrt(0.05) / 2.0, 1e-12);
    EXPECT_NEAR(fit.interceptError, std::sqrt(0.05 * (1.0 / 4.0 + 2.25 / 5.0 + 1.0 / 4.0)), 1e-12);

    // y0 = 4.25 at u0 with 0.75 u0² + 2.7 u0 − 0.9375 = 0, the root inside 0..3.
    const double u0 = (-2.7 + std::sqrt(2.7 * 2.7 + 4 * 0.75 * 0.9375)) / 1.5;
    const UnknownResult u = readUnknown(fit, 4.25, 2);
    EXPECT_NEAR(u.concentration, 1.5 + u0, 1e-12);
    const double p2 = u0 * u0 - 1.25, d = 2.7 + 1.5 * u0;
    const double half = studentT975(1) * std::sqrt(0.05) / d * std::sqrt(0.5 + 0.25 + u0 * u0 / 5 + p2 * p2 / 4);
    EXPECT_NEAR(u.low, 1.5 + u0 - half, 1e-9);
    EXPECT_NEAR(u.high, 1.5 + u0 + half, 1e-9);
    // A response the parabola never reaches (its minimum is near 0.88) has no concentration.
    EXPECT_FALSE(readUnknown(fit, 0.5, 1).valid);
    // A parabola through two concentrations is undetermined.
    EXPECT_FALSE(
        fitCalibration(CalibrationModel::Quadratic, std::vector<CalibrationPoint>{{1, 1}, {1, 1.1}, {2, 2}}).valid);
}

TEST(Calibration, QuadraticThroughExactPointsReadsBack) {
    // response = 1 + 2c + 0.5c², far from zero so that centring matters.
    std::vector<CalibrationPoint> standards;
    for (double c : {1000.0, 1001.0, 1002.0, 1003.0, 1004.0}) standards.push_back({c, 1 + 2 * c + 0.5 * c * c});
    const CalibrationFit fit = fitCalibration(CalibrationModel::Quadratic, standards);
    ASSERT_TRUE(fit.valid);
    EXPECT_NEAR(fit.curvature, 0.5, 1e-6);
    EXPECT_NEAR(readUnknown(fit, 1 + 2 * 1002.5 + 0.5 * 1002.5 * 1002.5, 1).concentration, 1002.5, 1e-6);
}

TEST(Calibration, TheTextGivesEveryCoefficientWithItsErrorAndItsSignificantZeros) {
    const struct {
        double value;
        int digits;
        const char* text;
    } figures[] = {{58.9996, 5, "59.000"}, {0.00012345, 3, "0.000123"}, {9.99996, 5, "10.000"}, {123456, 3, "1.23e+05"},
                   {0, 3, "0.00"},         {-0.5, 2, "-0.50"},          {1e-5, 2, "1.0e-05"}};
    for (const auto& f : figures) EXPECT_EQ(significantFiguresText(f.value, f.digits), f.text) << f.value;

    // 0.95 + 0.45 c + 0.75 c² (see above), in mV: every coefficient with its standard error.
    PeakSummary summary;
    summary.fit =
        fitCalibration(CalibrationModel::Quadratic, std::vector<CalibrationPoint>{{0, 1}, {1, 2}, {2, 5}, {3, 9}});
    CalibrationSettings settings;
    settings.model = CalibrationModel::Quadratic;
    const QStringList lines = calibrationText(summary, settings, QStringLiteral("mg/L"));
    EXPECT_EQ(lines.mid(0, 4),
              QStringList({QStringLiteral("Quadratic: response = intercept + slope × c + curvature × c², 4 standards"),
                           QStringLiteral("Slope 450.00 mV per mg/L ± 350 (standard error)"),
                           QStringLiteral("Curvature 750.00 mV per (mg/L)² ± 112 (standard error)"),
                           QStringLiteral("Intercept 950.00 mV ± 218 (standard error), r² 0.99871, s(y/x) 224 mV")}));
}

// Each model is one row: the method file writes its name and reads it back in any case, the fit
// takes the row's coefficients in the row's abscissa, and the calibration text gives its equation.
TEST(Calibration, EveryModelTravelsByItsRow) {
    ASSERT_EQ(calibrationModels().size(), 3u);
    for (const CalibrationModelRow& row : calibrationModels()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(&calibrationModelRow(row.model), &row);
        AnalysisMethod method;
        method.calibration.model = row.model;
        QString written;
        for (const auto& [key, value] : methodEntries(method))
            if (key == QStringLiteral("Calibration")) written = value;
        EXPECT_EQ(written, QString::fromUtf8(row.name));
        const AnalysisMethod fallback;  // Linear
        QStringList problems;
        const AnalysisMethod read = readMethodEntries(
            [&](const QString& key) { return key == QStringLiteral("Calibration") ? written.toUpper() : QString(); },
            fallback, &problems);
        EXPECT_EQ(read.calibration.model, row.model);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();

        // Concentrations 1, 10, 100, 1000 with a response that is exact in the row's abscissa.
        std::vector<CalibrationPoint> standards;
        for (double c : {1.0, 10.0, 100.0, 1000.0}) {
            const double x = calibrationAbscissa(row.model, c);
            EXPECT_EQ(x, row.logAbscissa() ? std::log10(c) : c);
            standards.push_back({c, 0.5 + 0.25 * x + (row.coefficients > 2 ? 0.125 * x * x : 0.0)});
        }
        PeakSummary summary;
        summary.fit = fitCalibration(row.model, standards);
        ASSERT_TRUE(summary.fit.valid);
        EXPECT_EQ(summary.fit.coefficients(), row.coefficients);
        EXPECT_NEAR(summary.fit.slopeAt(0.0), 0.25, 1e-9);
        EXPECT_NEAR(readUnknown(summary.fit, standards[2].response, 1).concentration, 100.0, 1e-6);
        CalibrationSettings settings;
        settings.model = row.model;
        EXPECT_TRUE(
            calibrationText(summary, settings, QStringLiteral("mg/L"))
                .front()
                .startsWith(QString::fromUtf8(row.name) + QStringLiteral(": ") + QString::fromUtf8(row.equation)));
    }
    // A name that is no row's is told with every row's name.
    QStringList problems;
    readMethodEntries(
        [](const QString& key) { return key == QStringLiteral("Calibration") ? QStringLiteral("Cubic") : QString(); },
        AnalysisMethod{}, &problems);
    EXPECT_EQ(problems, QStringList{QStringLiteral("Calibration: \"Cubic\" is none of Linear/Nernstian/Quadratic")});
}
