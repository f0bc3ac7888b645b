#include "analysis/lab_results.h"

#include "analysis/number_text.h"

#include <algorithm>
#include <cmath>

namespace quendra {

namespace {

QString resultNumber(double value) { return QString::fromStdString(significantText(value, kResultDigits)); }

}  // namespace

QString LabResult::reportedText() const {
    switch (qualifier) {
    case ResultQualifier::NotDetected: return QStringLiteral("not detected");
    case ResultQualifier::BelowLod: return QStringLiteral("< LOD");
    case ResultQualifier::BelowLoq: return QStringLiteral("< LOQ");
    case ResultQualifier::None: break;
    }
    return resultNumber(reportedValue);
}

QString LabResult::statusText() const { return skipped ? QStringLiteral("skipped") : verdict.status(); }

QString LabResult::reasonText() const {
    return skipped ? QStringLiteral("type Skip: evaluated into no result") : verdict.reasonText();
}

QString LabResult::qualifierText() const {
    switch (qualifier) {
    case ResultQualifier::NotDetected: return QStringLiteral("ND");
    case ResultQualifier::BelowLod:
    case ResultQualifier::BelowLoq: return QStringLiteral("<");
    case ResultQualifier::None: break;
    }
    return {};
}

double LabResult::reportedNumber() const {
    switch (qualifier) {
    case ResultQualifier::NotDetected: return std::numeric_limits<double>::quiet_NaN();
    case ResultQualifier::BelowLod: return lod;
    case ResultQualifier::BelowLoq: return loq;
    case ResultQualifier::None: break;
    }
    return reportedValue;
}

LabEvaluation evaluateLab(std::span<const GroupReading> groups, std::span<const double> blankResponses,
                          const CalibrationFit& fit, const AcceptanceCriteria& criteria, double charge, bool heights) {
    LabEvaluation e;
    e.calibration = checkCalibration(fit, criteria, charge, heights);
    e.limits = detectionLimits(fit, blankResponses);
    for (const GroupReading& g : groups) {
        LabResult r;
        r.reading = g;
        if (g.type == SampleType::Skip) {
            r.skipped = true;
            e.results.push_back(std::move(r));
            continue;
        }
        Verdict& v = r.verdict;
        if (g.type == SampleType::Standard && (!g.concentration || *g.concentration < 0.0)) {
            v.reasons << (g.concentration ? QStringLiteral("standard of concentration %1, below zero: not fitted")
                                                .arg(resultNumber(*g.concentration))
                                          : QStringLiteral("standard without a concentration: not fitted"));
            e.results.push_back(std::move(r));
            continue;
        }
        if (!e.calibration.pass()) v.reasons << QStringLiteral("calibration failed");
        if (g.stats.count == 0) {
            v.reasons << QStringLiteral("no usable injection");
            e.results.push_back(std::move(r));
            continue;
        }
        // One injection has no RSD to judge, and a mean near the noise (a blank, a result below a
        // limit) makes any RSD large: the precision criterion is for what is quantified.
        const qsizetype firstReading = v.reasons.size();
        const auto judgePrecision = [&] {
            if (g.type == SampleType::Blank || r.qualifier != ResultQualifier::None ||
                !std::isfinite(g.stats.rsdPercent))
                return;
            Verdict precision;
            checkRange(precision, QStringLiteral("RSD"), g.stats.rsdPercent, std::nullopt, criteria.maxRsdPercent,
                       QStringLiteral(" %"));
            // Said before what the reading itself shows.
            for (qsizetype i = 0; i < precision.reasons.size(); ++i)
                v.reasons.insert(std::min<qsizetype>(v.reasons.size(), firstReading + i), precision.reasons[i]);
        };
        if (g.driftWarnings > 0)
            r.warnings << QStringLiteral("baseline drift in %1 of %2 injections, counted at this low level")
                              .arg(g.driftWarnings)
                              .arg(g.stats.count);
        r.found = readUnknown(fit, g.stats.mean, g.stats.count, g.stats.sd);
        if (g.type == SampleType::Standard) {
            judgePrecision();
            e.results.push_back(std::move(r));
            continue;
        }
        r.lod = e.limits.lod * g.dilution;
        r.loq = e.limits.loq * g.dilution;
        if (g.noPeak) r.qualifier = ResultQualifier::NotDetected;
        if (!r.found.valid) {
            // Nothing above the noise need not read anything off the calibration.
            if (!g.noPeak) v.reasons << QStringLiteral("no concentration read off the calibration");
            judgePrecision();
            e.results.push_back(std::move(r));
            continue;
        }
        r.reportedValue = r.found.concentration * g.dilution;
        if (r.qualifier == ResultQualifier::None) {
            if (r.found.concentration < e.limits.detectionLevel())
                r.qualifier = ResultQualifier::BelowLod;
            else if (r.found.concentration < e.limits.quantificationLevel())
                r.qualifier = ResultQualifier::BelowLoq;
        }
        // A blank is expected below the standards; a result under a limit is reported as such.
        if (g.type != SampleType::Blank && r.found.extrapolated) {
            const bool above = calibrationAbscissa(fit.model, r.found.concentration) > fit.maxX;
            if (above || r.qualifier == ResultQualifier::None)
                v.reasons << (above ? QStringLiteral("above the calibrated range")
                                    : QStringLiteral("below the calibrated range"));
        }
        if (g.type == SampleType::QcCheck) {
            if (!g.concentration || *g.concentration == 0.0) {
                v.reasons << QStringLiteral("QC check without a nominal concentration");
            } else if (*g.concentration < 0.0) {
                v.reasons << QStringLiteral("QC check of nominal concentration %1, below zero")
                                 .arg(resultNumber(*g.concentration));
            } else {
                r.recoveryPercent = 100.0 * r.reportedValue / *g.concentration;
                checkRange(v, QStringLiteral("recovery"), r.recoveryPercent, criteria.qcRecoveryLow,
                           criteria.qcRecoveryHigh, QStringLiteral(" %"));
            }
        }
        if (g.type == SampleType::Blank)
            checkRange(v, QStringLiteral("blank"), r.reportedValue, std::nullopt, criteria.maxBlank, QString());
        judgePrecision();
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
