#pragma once

#include "analysis/acceptance.h"
#include "analysis/calibration.h"
#include "analysis/detection_limits.h"
#include "analysis/sample_type.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace quendra {

/// Significant digits of concentrations in results.
inline constexpr int kResultDigits = 5;

/// One sample group as measured: the replicates of one sequence row.
struct GroupReading {
    QString name;
    SampleType type = SampleType::Unknown;
    std::optional<double> concentration;      ///< of a standard, or the nominal one of a QC check
    double dilution = 1.0;                    ///< the sample was diluted this many times before injection (≥ 1)
    ReplicateStats stats;                     ///< of the responses of its usable injections
    QString comment = {};                     ///< of its sequence line
    std::int64_t driftWarnings = 0;           ///< usable injections counted although their baseline drifted
    bool noPeak = false;                      ///< every usable injection is "no peak"
    std::vector<double> injectionTimes = {};  ///< s from the measurement's start: each usable injection's cycle
};

/// What a result is reported as, beside or instead of its number.
enum class ResultQualifier : std::uint8_t {
    None,         ///< the number
    BelowLoq,     ///< detected, but below the LOQ: "< LOQ"
    BelowLod,     ///< below the LOD: "< LOD"
    NotDetected,  ///< no usable injection gave a peak above the noise: "not detected"
};

/// The result of a sample group, for the laboratory's records.
struct LabResult {
    GroupReading reading;
    UnknownResult found;  ///< read off the calibration: in the injected (diluted) solution
    double reportedValue = std::numeric_limits<double>::quiet_NaN();  ///< found × dilution
    ResultQualifier qualifier = ResultQualifier::None;
    double recoveryPercent = std::numeric_limits<double>::quiet_NaN();  ///< QC: reported / nominal × 100
    /// The LOD and LOQ in the sample's own units: the limits × dilution (NaN without limits).
    double lod = std::numeric_limits<double>::quiet_NaN();
    double loq = std::numeric_limits<double>::quiet_NaN();
    Verdict verdict;
    QStringList warnings;  ///< what a reviewer should know that does not fail the result
    bool skipped = false;  ///< a line of type Skip: evaluated into no result

    /// "pass", "fail", or "skipped".
    QString statusText() const;
    /// The reasons of a failure joined by "; ", or why a line was skipped.
    QString reasonText() const;

    /// The reported column: "not detected", "< LOD", "< LOQ", found × dilution, or empty for a
    /// standard or where nothing was found.
    QString reportedText() const;
    /// The qualifier apart from the number: "ND", "<" or empty.
    QString qualifierText() const;
    /// The number a LIMS stores beside the qualifier: the limit a "<" result lies below (in the
    /// sample's units), found × dilution without a qualifier, NaN for "ND" and where nothing was found.
    double reportedNumber() const;
};

/// A measurement's results: the calibration's verdict, the detection limits and every sample group,
/// the skipped ones with the reason.
struct LabEvaluation {
    Verdict calibration;
    DetectionLimits limits;
    std::vector<LabResult> results;
};

/// Evaluates the groups against `fit` (made from the standards) and `criteria`. Standards are read
/// back off the calibration; unknowns, blanks and QC checks are read off it, QC checks with their
/// recovery. A group whose usable injections are all "no peak" is not detected; one found below
/// the detection or quantification level of the limits is "< LOD" or "< LOQ". A result fails when
/// the calibration fails, when it has no usable injection, when its RSD is too high, when an
/// unknown or QC check lies above or (being neither below a limit nor not detected) below the
/// calibrated range, when a QC recovery is outside its window, or when a blank reads too high.
/// Drifting injections that were counted are a warning. A standard without a concentration or
/// with one below zero is refused (it fails with the reason, never fitted), a QC check whose nominal
/// concentration is below zero fails, and a line of type Skip is a result "skipped".
/// `blankResponses` are the single blank injections that give the detection limits; `charge` and
/// `heights` as for checkCalibration.
LabEvaluation evaluateLab(std::span<const GroupReading> groups, std::span<const double> blankResponses,
                          const CalibrationFit& fit, const AcceptanceCriteria& criteria, double charge, bool heights);

/// "Acceptance: pass", or "Acceptance: fail: " and the reasons.
QString acceptanceLine(const Verdict& calibration);

/// "LOD 0.1 mg/L, LOQ 0.3 mg/L, " and how they were obtained, or "LOD and LOQ not available: …".
QString detectionLimitText(const DetectionLimits& limits, const QString& unit);

}  // namespace quendra
