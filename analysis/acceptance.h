#pragma once

#include "analysis/calibration.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quendra {

/// What a laboratory accepts of a calibration and of its results. A criterion without a value is
/// not checked.
struct AcceptanceCriteria {
    /// Slope of a Nernstian calibration of heights, mV per decade times the ion's charge z: 55 to 62
    /// accepts 27.5 to 31 mV per decade for z = 2, and −62 to −55 for z = −1.
    std::optional<double> nernstSlopeMin = 55.0;
    std::optional<double> nernstSlopeMax = 62.0;
    /// Slope of the other calibrations (at c = 0 for the parabola), response per concentration unit
    /// (V, or V·s for areas).
    std::optional<double> slopeMin;
    std::optional<double> slopeMax;
    std::optional<double> minRSquared = 0.995;
    std::optional<double> maxRsdPercent = 5.0;     ///< of the replicates of every sample
    std::optional<double> qcRecoveryLow = 90.0;    ///< %
    std::optional<double> qcRecoveryHigh = 110.0;  ///< %
    std::optional<double> maxBlank;                ///< highest concentration a blank may read, concentration unit

    bool operator==(const AcceptanceCriteria&) const = default;
};

/// Why criteria cannot be taken: the first problem ("Minimum r² must not be above 1", "QC
/// recovery: the low end must lie below the high end") with the indexes of the criteria that hold
/// it (0 to 8 in the order nernstSlopeMin, nernstSlopeMax, slopeMin, slopeMax, minRSquared,
/// maxRsdPercent, qcRecoveryLow, qcRecoveryHigh, maxBlank; both ends of a range). Empty when they
/// can: every range's low below its high, r² from 0 to 1, RSD and recovery not negative. The
/// dialog of the criteria and the reader of a samples file refuse the same criteria.
struct CriteriaProblem {
    QString problem;
    std::vector<int> fields;
};
CriteriaProblem criteriaProblem(const AcceptanceCriteria& criteria);

/// Pass, or fail with every reason.
struct Verdict {
    QStringList reasons;

    bool pass() const { return reasons.isEmpty(); }
    /// "pass" or "fail".
    QString status() const;
    /// The reasons joined by "; ".
    QString reasonText() const;
};

/// Checks a calibration: that there is one, its slope and its r². `charge` is the ion's z (≠ 0),
/// `heights` whether the responses are peak heights (the Nernstian slope range applies to those).
Verdict checkCalibration(const CalibrationFit& fit, const AcceptanceCriteria& criteria, double charge, bool heights);

/// Adds the reason "<what> <value><unit> outside <low> to <high><unit>" (or "below <low>", "above
/// <high>" where one bound is missing) when `value` lies outside the bounds or is not a number.
/// Nothing is checked without either bound.
void checkRange(Verdict& verdict, const QString& what, double value, const std::optional<double>& low,
                const std::optional<double>& high, const QString& unit);

/// A number as reasons and reports show it: 4 significant digits.
QString criterionNumber(double value);

}  // namespace quendra
