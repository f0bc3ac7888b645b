#include "analysis/lab_results.h"

#include "analysis/number_text.h"

#include <cmath>

namespace quendra {

namespace {

QString resultNumber(double value) { return QString::fromStdString(significantText(value, kResultDigits)); }

}  // namespace

QString LabResult::reportedText() const {
    if (belowLoq) return QStringLiteral("< LOQ");
    return resultNumber(reportedValue);
}

LabEvaluation evaluateLab(std::span<const GroupReading> groups, std::span<const double> blankResponses,
                          const CalibrationFit& fit, const AcceptanceCriteria& criteria, double charge, bool heights) {
    LabEvaluation e;
    e.calibration = checkCalibration(fit, criteria, charge, heights);
    e.limits = detectionLimits(fit, blankResponses);
    for (const GroupReading& g : groups) {
        if (g.type == SampleType::Skip) continue;
        LabResult r;
        r.reading = g;
        Verdict& v = r.verdict;
        if (!e.calibration.pass()) v.reasons << QStringLiteral("calibration failed");
        if (g.stats.count == 0) {
            v.reasons << QStringLiteral("no usable injection");
            e.results.push_back(std::move(r));
            continue;
        }
        // One injection has no RSD to judge, and a blank's mean near zero makes any RSD large.
        if (g.type != SampleType::Blank && std::isfinite(g.stats.rsdPercent))
            checkRange(v, QStringLiteral("RSD"), g.stats.rsdPercent, std::nullopt, criteria.maxRsdPercent,
                       QStringLiteral(" %"));
        r.found = readUnknown(fit, g.stats.mean, g.stats.count, g.stats.sd);
        if (g.type == SampleType::Standard) {
            e.results.push_back(std::move(r));
            continue;
        }
        if (!r.found.valid) {
            v.reasons << QStringLiteral("no concentration read off the calibration");
            e.results.push_back(std::move(r));
            continue;
        }
        r.reportedValue = r.found.concentration * g.dilution;
        r.belowLoq = r.found.concentration < e.limits.quantificationLevel();
        // A blank is expected below the standards; a result under the LOQ is reported as such.
        if (g.type != SampleType::Blank && r.found.extrapolated) {
            const bool above = calibrationAbscissa(fit.model, r.found.concentration) > fit.maxX;
            if (above || !r.belowLoq)
                v.reasons << (above ? QStringLiteral("above the calibrated range")
                                    : QStringLiteral("below the calibrated range"));
        }
        if (g.type == SampleType::QcCheck) {
            if (!g.concentration || *g.concentration == 0.0) {
                v.reasons << QStringLiteral("QC check without a nominal concentration");
            } else {
                r.recoveryPercent = 100.0 * r.reportedValue / *g.concentration;
                checkRange(v, QStringLiteral("recovery"), r.recoveryPercent, criteria.qcRecoveryLow,
                           criteria.qcRecoveryHigh, QStringLiteral(" %"));
            }
        }
        if (g.type == SampleType::Blank)
            checkRange(v, QStringLiteral("blank"), r.reportedValue, std::nullopt, criteria.maxBlank, QString());
        e.results.push_back(std::move(r));
    }
    return e;
}

QString acceptanceLine(const Verdict& calibration) {
    return QStringLiteral("Acceptance: ") + calibration.status() +
           (calibration.pass() ? QString() : QStringLiteral(": ") + calibration.reasonText());
}

QString detectionLimitText(const DetectionLimits& limits, const QString& unit) {
    if (!limits.valid()) return QStringLiteral("LOD and LOQ ") + limits.description();
    return QStringLiteral("LOD %1 %3, LOQ %2 %3, ")
               .arg(criterionNumber(limits.lod), criterionNumber(limits.loq), unit) +
           limits.description();
}

}  // namespace quendra
