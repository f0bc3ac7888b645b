/*
 * Finds the limits from blank injections where possible, else from the scatter about the fitted
 * line. The result starts with source None; returns without limits fill `why`, which description()
 * then prints.
 */
#include "analysis/detection_limits.h"

#include <cmath>

namespace quendra {

QString DetectionLimits::description() const {
    switch (source) {
    case DetectionLimitSource::Blanks:
        return QStringLiteral("from %1 blank injections: mean + 3 SD and mean + 10 SD read off the calibration")
            .arg(blankCount);
    case DetectionLimitSource::Calibration:
        return QStringLiteral("from the calibration: 3.3 and 10 × s(y/x) / |slope|");
    case DetectionLimitSource::None: break;
    }
    return QStringLiteral("not available: ") + why;
}

DetectionLimits detectionLimits(const CalibrationFit& fit, std::span<const double> blankResponses) {
    DetectionLimits d;
    if (!fit.valid) {
        d.why = QStringLiteral("no calibration");
        return d;
    }
    const ReplicateStats blanks = replicateStats(blankResponses);
    if (blanks.count >= kMinBlankInjections && std::isfinite(blanks.sd) && fit.slope != 0.0) {
        // More analyte lowers the response when the slope is negative: blanks of mean 10 and SD 1
        // then give the targets 7 and 0.
        const double direction = fit.slope > 0.0 ? 1.0 : -1.0;
        const UnknownResult lod = readUnknown(fit, blanks.mean + 3.0 * direction * blanks.sd, 1);
        const UnknownResult loq = readUnknown(fit, blanks.mean + 10.0 * direction * blanks.sd, 1);
        // Both readings must succeed; otherwise neither is kept and the calibration route is
        // tried, so the two limits share one source.
        if (lod.valid && loq.valid) {
            d.source = DetectionLimitSource::Blanks;
            d.blankCount = blanks.count;
            d.lod = lod.concentration;
            d.loq = loq.concentration;
            return d;
        }
    }
    // Checked after the blanks, which serve this model too. Its slope is per decade, so the
    // division below would not give a concentration.
    if (fit.model == CalibrationModel::Nernstian) {
        d.why = QStringLiteral("a Nernstian calibration needs at least %1 blank injections").arg(kMinBlankInjections);
        return d;
    }
    if (!std::isfinite(fit.residualSd) || fit.slope == 0.0) {
        d.why = QStringLiteral("s(y/x) needs one standard more than the model has coefficients");
        return d;
    }
    d.source = DetectionLimitSource::Calibration;
    // With s(y/x) 0.002 and slope 0.01, the limits are 0.66 and 2.
    d.lod = 3.3 * fit.residualSd / std::fabs(fit.slope);
    d.loq = 10.0 * fit.residualSd / std::fabs(fit.slope);
    return d;
}

}  // namespace quendra
