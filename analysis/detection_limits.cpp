/*
 * Works out detection and quantification limits from the scatter of blank injections or, failing
 * enough of them, from the residual scatter of the fit. detectionLimits sets `source` before the
 * numbers are known, so each failure after that has to put it back to None. Finished candidates
 * pass through sound, which may still refuse them. The member functions read the stored fields and
 * branch on `source`.
 */
#include "analysis/detection_limits.h"

#include "analysis/number_text.h"

#include <cmath>

namespace quendra {

double DetectionLimits::detectionLevel() const {
    if (!valid()) return std::numeric_limits<double>::quiet_NaN();
    // blankReads is added for blanks only: the calibration path leaves it NaN, which would spread
    // to the sum. With blankReads 0.02 and lod 0.06 the level is 0.08.
    return source == DetectionLimitSource::Blanks ? blankReads + lod : lod;
}

double DetectionLimits::quantificationLevel() const {
    if (!valid()) return std::numeric_limits<double>::quiet_NaN();
    return source == DetectionLimitSource::Blanks ? blankReads + loq : loq;
}

QString DetectionLimits::description() const {
    switch (source) {
    case DetectionLimitSource::Blanks:
        return curve ? QStringLiteral(
                           "from %1 blank injections: the concentrations whose responses lie 3 and 10 "
                           "blank SD above the blank's, less what the blank reads")
                           .arg(blankCount)
                     : QStringLiteral("from %1 blank injections: 3 and 10 × blank SD / |slope|").arg(blankCount);
    case DetectionLimitSource::Calibration:
        return QStringLiteral("from the calibration: 3.3 and 10 × s(y/x) / |slope|");
    case DetectionLimitSource::None: break;
    }
    return QStringLiteral("not available: ") + why;
}

namespace {

QString number(double v) { return QString::fromStdString(significantText(v, 4)); }

/// Refuses limits that a laboratory could not report: the source becomes None with the reason.
DetectionLimits sound(DetectionLimits d, const QString& from) {
    // NaN, infinite, zero and negative limits are all refused. Three identical blanks, for
    // example, give SD 0 and so LOD 0.
    if (!(d.lod > 0.0) || !std::isfinite(d.lod))
        d.why = from + QStringLiteral(" the LOD comes to %1, not above zero").arg(number(d.lod));
    else if (!(d.loq > d.lod) || !std::isfinite(d.loq))
        d.why = from + QStringLiteral(" the LOQ %1 is not above the LOD %2").arg(number(d.loq), number(d.lod));
    else
        return d;
    // lod and loq keep the refused numbers, so valid() has to be asked before they are used.
    d.source = DetectionLimitSource::None;
    return d;
}

}  // namespace

DetectionLimits detectionLimits(const CalibrationFit& fit, std::span<const double> blankResponses) {
    DetectionLimits d;
    if (!fit.valid) {
        d.why = QStringLiteral("no calibration");
        return d;
    }
    const ReplicateStats blanks = replicateStats(blankResponses);
    // Too few blanks or an SD that is not finite falls through to the residual scatter below. Once
    // this branch is entered, a refusal is final and the residual scatter is not tried.
    if (blanks.count >= kMinBlankInjections && std::isfinite(blanks.sd) && fit.slope != 0.0) {
        const QString from = QStringLiteral("from %1 blank injections").arg(blanks.count);
        d.source = DetectionLimitSource::Blanks;
        d.blankCount = blanks.count;
        const UnknownResult blank = readUnknown(fit, blanks.mean, 1);
        if (!blank.valid) {
            d.source = DetectionLimitSource::None;
            d.why = from + QStringLiteral(": the blank response reads no concentration off the calibration");
            return d;
        }
        d.blankReads = blank.concentration;
        d.curve = fit.model != CalibrationModel::Linear;
        if (!d.curve) {
            d.lod = 3.0 * blanks.sd / std::fabs(fit.slope);
            d.loq = 10.0 * blanks.sd / std::fabs(fit.slope);
            return sound(d, from + u':');
        }
        // Net of the blank: the gap between the intercept and the blank's response is no part of
        // either limit.
        const double direction = fit.slopeAt(calibrationAbscissa(fit.model, blank.concentration)) > 0.0 ? 1.0 : -1.0;
        // The step follows the slope at the blank, as a parabola's slope varies along the curve.
        // For a blank mean of 2.0 and SD 0.1, falling responses are read at 1.7 and 1.0, rising
        // ones at 2.3 and 3.0.
        const UnknownResult lod = readUnknown(fit, blanks.mean + 3.0 * direction * blanks.sd, 1);
        const UnknownResult loq = readUnknown(fit, blanks.mean + 10.0 * direction * blanks.sd, 1);
        if (!lod.valid || !loq.valid) {
            d.source = DetectionLimitSource::None;
            d.why = from + QStringLiteral(": the calibration reaches no response 3 or 10 blank SD above the blank's");
            return d;
        }
        // If the blank reads 0.2 and the shifted response 0.5, the LOD is 0.3; detectionLevel adds
        // the 0.2 back.
        d.lod = lod.concentration - blank.concentration;
        d.loq = loq.concentration - blank.concentration;
        return sound(d, from + u':');
    }
    // Has to come before the residual formula: this slope is per decade, so the quotient would be
    // a number of decades, not a concentration.
    if (fit.model == CalibrationModel::Nernstian) {
        d.why = QStringLiteral("a Nernstian calibration needs at least %1 blank injections").arg(kMinBlankInjections);
        return d;
    }
    if (!std::isfinite(fit.residualSd) || fit.slope == 0.0) {
        d.why = QStringLiteral("s(y/x) needs one standard more than the model has coefficients");
        return d;
    }
    d.source = DetectionLimitSource::Calibration;
    d.lod = 3.3 * fit.residualSd / std::fabs(fit.slope);
    d.loq = 10.0 * fit.residualSd / std::fabs(fit.slope);
    return sound(d, QStringLiteral("from the calibration:"));
}

}  // namespace quendra
