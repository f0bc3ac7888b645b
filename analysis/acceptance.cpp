/*
 * Judges calibrations and measured values against optional limits, and finds limits that
 * contradict each other. criteriaProblem looks at the limits alone, while checkCalibration hands
 * slope and r² to checkRange, which appends a reason for a value outside its bounds. A verdict
 * holds nothing but these reasons, so passing means that no check has appended one.
 */
#include "analysis/acceptance.h"

#include "analysis/number_text.h"

#include <charconv>
#include <cmath>

namespace quendra {

CriteriaProblem criteriaProblem(const AcceptanceCriteria& c) {
    CriteriaProblem found;
    // Both helpers act only while no problem is recorded, so the first one in call order is kept
    // and later checks cannot replace its text or fields. A missing criterion passes.
    const auto atLeast = [&](const std::optional<double>& value, double low, const QString& what, int at) {
        if (value && *value < low && found.problem.isEmpty()) {
            found.problem = QStringLiteral("%1 must not be below %2").arg(what, criterionNumber(low));
            found.fields = {at};
        }
    };
    const auto ordered = [&](const std::optional<double>& low, const std::optional<double>& high, const QString& what,
                             int at) {
        // The negated comparison refuses equal ends as well: 62 to 62 is a problem. Marking `at`
        // and `at + 1` relies on the high end following its low end in the index order.
        if (low && high && !(*low < *high) && found.problem.isEmpty()) {
            found.problem = QStringLiteral("%1: the low end must lie below the high end").arg(what);
            found.fields = {at, at + 1};
        }
    };
    const QString recovery = QStringLiteral("QC recovery");
    ordered(c.nernstSlopeMin, c.nernstSlopeMax, QStringLiteral("Nernstian slope × z"), 0);
    ordered(c.slopeMin, c.slopeMax, QStringLiteral("Slope"), 2);
    atLeast(c.minRSquared, 0.0, QStringLiteral("Minimum r²"), 4);
    if (c.minRSquared && *c.minRSquared > 1.0 && found.problem.isEmpty()) {
        found.problem = QStringLiteral("Minimum r² must not be above 1");
        found.fields = {4};
    }
    atLeast(c.maxRsdPercent, 0.0, QStringLiteral("Maximum RSD"), 5);
    atLeast(c.qcRecoveryLow, 0.0, recovery, 6);
    ordered(c.qcRecoveryLow, c.qcRecoveryHigh, recovery, 6);
    return found;
}

QString Verdict::status() const { return pass() ? QStringLiteral("pass") : QStringLiteral("fail"); }

QString Verdict::reasonText() const { return reasons.join(QStringLiteral("; ")); }

QString criterionNumber(double value) { return QString::fromStdString(significantText(value, 4)); }

namespace {

// The measured value to 4 digits, or as many more as it takes to read on the side of the limit it crossed:
// 58.9996 against a low end of 59 is "58.9996", not "59", which would read as inside.
QString measuredNumber(double value, const std::optional<double>& low, const std::optional<double>& high) {
    const bool under = low && value < *low;
    const bool over = high && value > *high;
    std::string text = significantText(value, 4);
    // Each round reads the text back and stops once it lies beyond the limit. 62.00004 against a
    // high end of 62 still reads as 62 with 4, 5 and 6 digits and is settled with 7. 17 digits
    // identify a double exactly, so no more are needed.
    for (int digits = 5; digits <= 17 && (under || over); ++digits) {
        double shown = value;
        std::from_chars(text.data(), text.data() + text.size(), shown);
        if ((under && shown < *low) || (over && shown > *high)) break;
        text = significantText(value, digits);
    }
    return QString::fromStdString(text);
}

}  // namespace

void checkRange(Verdict& v, const QString& what, double value, const std::optional<double>& low,
                const std::optional<double>& high, const QString& unit) {
    if (!low && !high) return;
    const bool under = low && value < *low;
    const bool over = high && value > *high;
    // NaN compares as neither under nor over, so without the test for a finite value an undefined
    // r² would pass.
    if (!under && !over && std::isfinite(value)) return;
    QString allowed;
    if (low && high)
        allowed = QStringLiteral("outside %1 to %2").arg(criterionNumber(*low), criterionNumber(*high));
    else if (low)
        allowed = QStringLiteral("below %1").arg(criterionNumber(*low));
    else
        allowed = QStringLiteral("above %1").arg(criterionNumber(*high));
    v.reasons << what + u' ' + measuredNumber(value, low, high) + unit + u' ' + allowed + unit;
}

Verdict checkCalibration(const CalibrationFit& fit, const AcceptanceCriteria& c, double charge, bool heights) {
    Verdict v;
    if (!fit.valid) {
        v.reasons << QStringLiteral("no calibration");
        return v;
    }
    if (fit.model == CalibrationModel::Nernstian) {
        // The factor 1000 turns V into mV, and the charge makes one range serve all ions: 0.0295 V
        // per decade with z = 2 gives 59, inside 55 to 62. For areas the slope is not judged, but
        // r² below still is.
        if (heights)
            checkRange(v, QStringLiteral("slope × z"), fit.slope * 1000.0 * charge, c.nernstSlopeMin, c.nernstSlopeMax,
                       QStringLiteral(" mV per decade"));
    } else {
        checkRange(v, QStringLiteral("slope"), fit.slope, c.slopeMin, c.slopeMax, QString());
    }
    checkRange(v, QStringLiteral("r²"), fit.rSquared, c.minRSquared, std::nullopt, QString());
    return v;
}

}  // namespace quendra
