/*
 * Collects reasons against a calibration: a check that fails appends a text to the verdict, and a
 * verdict without reasons passes. checkCalibration() stops at a fit that is not valid, and
 * otherwise hands the slope and r² to checkRange() one after the other. Neither check ends the
 * run, so a verdict can carry both reasons.
 */
#include "analysis/acceptance.h"

#include "analysis/number_text.h"

#include <cmath>

namespace quendra {

QString Verdict::status() const { return pass() ? QStringLiteral("pass") : QStringLiteral("fail"); }

QString Verdict::reasonText() const { return reasons.join(QStringLiteral("; ")); }

QString criterionNumber(double value) { return QString::fromStdString(significantText(value, 4)); }

void checkRange(Verdict& v, const QString& what, double value, const std::optional<double>& low,
                const std::optional<double>& high, const QString& unit) {
    if (!low && !high) return;
    const bool under = low && value < *low;
    const bool over = high && value > *high;
    // NaN compares false with both bounds, so the finite test is what turns it into a reason.
    if (!under && !over && std::isfinite(value)) return;
    QString allowed;
    if (low && high)
        allowed = QStringLiteral("outside %1 to %2").arg(criterionNumber(*low), criterionNumber(*high));
    else if (low)
        allowed = QStringLiteral("below %1").arg(criterionNumber(*low));
    else
        allowed = QStringLiteral("above %1").arg(criterionNumber(*high));
    v.reasons << what + u' ' + criterionNumber(value) + unit + u' ' + allowed + unit;
}

Verdict checkCalibration(const CalibrationFit& fit, const AcceptanceCriteria& c, double charge, bool heights) {
    Verdict v;
    if (!fit.valid) {
        v.reasons << QStringLiteral("no calibration");
        return v;
    }
    if (fit.model == CalibrationModel::Nernstian) {
        // The factor 1000 turns V into mV: a slope of 0.0295 with z = 2 is checked as 59, and
        // −0.058 with z = −1 as 58.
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
