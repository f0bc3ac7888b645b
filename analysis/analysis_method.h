#pragma once

#include "analysis/acceptance.h"
#include "analysis/calibration.h"
#include "analysis/peak_evaluation.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace quendra {

/// Which number of a peak the statistics and the calibration use.
enum class PeakQuantity : std::uint8_t { Height, Area };

/// How the rows of a peak table are summed up.
struct CalibrationSettings {
    PeakQuantity quantity = PeakQuantity::Height;
    CalibrationModel model = CalibrationModel::Linear;
    double charge = 1.0;    ///< z of the ion, for the ideal Nernstian slope (≠ 0)
    double celsius = 25.0;  ///< temperature of the ideal Nernstian slope, °C
    /// Rows flagged "clipped", "gap" or "drift" count in the statistics and the calibration as
    /// well; by default they stay in the table but are left out.
    bool keepFlaggedRows = false;
    CalibrationWeighting weighting = CalibrationWeighting::None;  ///< of the linear and quadratic models
    AcceptanceCriteria acceptance{};  ///< what the calibration and every result are judged by

    bool operator==(const CalibrationSettings&) const = default;
};

/// How one measurement is evaluated and calibrated. It is kept with the measurement (in its
/// samples file), so the measurement gives the same results whenever it is evaluated again.
/// The converter limits of `evaluation` are no part of it: they follow the measurement's signal
/// axis, and stay infinite here.
struct AnalysisMethod {
    EvaluationSettings evaluation;
    CalibrationSettings calibration;
    /// The laboratory's name for the method ("NO3 ISE, SOP 12"), as typed; empty: none given.
    QString name = {};

    bool operator==(const AnalysisMethod&) const = default;
};

/// The method as "key=value" pairs, in the order they are written: "Start baseline from",
/// "Start baseline to", "End baseline from", "End baseline to", "Peak window from", "Peak window
/// to" (seconds from the cycle start; both empty: automatic), "Polarity" ("Automatic",
/// "Positive", "Negative"), "No peak factor", "Quantity" ("Height", "Area"), "Calibration"
/// ("Linear", "Nernstian", "Quadratic"), "Charge", "Temperature" (°C), "Calibrate flagged rows" (1
/// or 0), "Weighting" ("None", "1/x", "1/x^2"), and the acceptance criteria "Min slope per charge",
/// "Max slope per charge" (mV per decade), "Min slope", "Max slope", "Min r2", "Max RSD" (%),
/// "Min QC recovery", "Max QC recovery" (%), "Max blank" (concentration unit), each "none" when
/// it is not checked, and last "Method name" (the laboratory's name for it, may be empty).
/// The [Peaks] settings and the [Method] section of a samples file both use these keys.
std::vector<std::pair<QString, QString>> methodEntries(const AnalysisMethod& method);

/// The calibration part of a method in a few words, as results name it: "Nernstian, height, z = 1,
/// 25 °C", "Linear 1/x, area", "Quadratic, height".
QString methodName(const CalibrationSettings& calibration);

/// Reads the method from the pairs `value` gives for each key (an empty text for a missing key).
/// A key that is missing keeps its value in `defaults`; one that is present but unreadable keeps
/// it too and adds "key: reason" to `problems` when given. A window whose end lies before its
/// start is unreadable. The peak window is taken only when both of its keys are numbers.
AnalysisMethod readMethodEntries(const std::function<QString(const QString& key)>& value,
                                 const AnalysisMethod& defaults, QStringList* problems = nullptr);

/// The key of the method's name among methodEntries. A samples file leaves it out while the
/// name is empty, so that a method without one is written as before.
inline const QString kMethodNameKey = QStringLiteral("Method name");

/// A method name as it is kept: on one line, without tabs, trimmed.
QString methodNameText(const QString& typed);

/// `base` with every key of methodEntries that differs between `before` and `after` taken from
/// `after`: what an edit from `before` to `after` changed, applied to another method.
AnalysisMethod withChangedKeys(const AnalysisMethod& base, const AnalysisMethod& before, const AnalysisMethod& after);

/// A time window of a method that does not fit the cycle.
struct WindowProblem {
    QString text;               ///< e.g. "End baseline 27-30 s lies beyond the 20 s cycle"
    bool holdsNoPoint = false;  ///< it begins at or after the cycle's end: it can hold no point
};

/// The windows of `evaluation` that do not lie within a cycle of `cycleTime` seconds; none for
/// a cycle time that is not positive.
std::vector<WindowProblem> windowsBeyondCycle(const EvaluationSettings& evaluation, double cycleTime);

}  // namespace quendra
