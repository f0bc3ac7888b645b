/*
 * Gathers the parameters a run works with and checks the two timing texts the operator typed.
 * Parameters are copied from a record, copied back into one, or exchanged with it, while the
 * switches come from the setup and stay outside those transfers to the record. The timing check
 * turns text into seconds and reports each problem as a message beside the value.
 */
#include "measurement/run_parameters.h"

#include "measurement/measurement_record.h"
#include "measurement/measurement_setup.h"
#include "measurement/units.h"

#include "base/numbers.h"

#include <optional>
#include <utility>

namespace quendra {

namespace {
// Serves both directions, since both types have these members and bases. The casts limit the last
// two assignments to the base parts, leaving everything else in the target alone. A parameter
// added here also belongs in exchangeWith, which lists the same four parts.
template <typename From, typename To>
void copyParameters(const From& from, To& to) {
    to.Period = from.Period;
    to.CycleTime = from.CycleTime;
    static_cast<MeasurementAxes&>(to) = from;
    static_cast<ProgramSteps&>(to) = from;
}
}  // namespace

RunParameters RunParameters::of(const MeasurementRecord& record, const RunSwitches& switches) {
    RunParameters p;
    p.switches = switches;
    copyParameters(record, p);
    return p;
}

void RunParameters::applyTo(MeasurementRecord& record) const { copyParameters(*this, record); }

// Calling this a second time with the same record, unchanged in between, restores both sides.
void RunParameters::exchangeWith(MeasurementRecord& record) {
    using std::swap;
    swap(Period, record.Period);
    swap(CycleTime, record.CycleTime);
    swap(static_cast<MeasurementAxes&>(*this), static_cast<MeasurementAxes&>(record));
    swap(static_cast<ProgramSteps&>(*this), static_cast<ProgramSteps&>(record));
}

RunSwitches runSwitchesFor(const MeasurementSetup& setup) {
    RunSwitches s;
    s.usingValves = setup.usingValves;
    s.usingPump = setup.usingPump;
    s.runPumpIfStop = setup.runPumpIfStop;
    s.runPumpIfPause = setup.runPumpIfPause;
    s.stopIfMaxTime = setup.maxTimeStop;
    s.stopOnGap = setup.stopOnGap;
    s.detectorOffDuringPause = setup.detectorOff;
    s.electrodes = static_cast<std::uint8_t>(setup.electrodes);
    s.timeUnitName = setup.xUnits;
    s.signalUnitName = setup.yUnits;
    return s;
}

namespace {

// Twelve significant digits hide binary rounding: 0.1 * 3 prints as "0.3 s".
QString seconds(double value) { return QString::number(value, 'g', 12) + QStringLiteral(" s"); }

/// The text as it stands in a message: control characters (a NUL among them) shown as "?".
QString shown(const QString& text) {
    QString t = text;
    for (QChar& c : t)
        if (c.category() == QChar::Other_Control) c = u'?';
    return t;
}

}  // namespace

QString RunTiming::problems() const {
    if (periodProblem.isEmpty()) return cycleTimeProblem;
    if (cycleTimeProblem.isEmpty()) return periodProblem;
    return periodProblem + u'\n' + cycleTimeProblem;
}

RunTiming checkRunTiming(const QString& period, const QString& periodUnit, const QString& cycleTime) {
    RunTiming t;
    const int unit = unitIndex(PeriodUnits, periodUnit);
    // A unit name that is not in the list counts as seconds, and the message then says "s" too. A
    // typed 250 with a factor of 0.001 gives 0.25 s.
    const double factor = unit >= 0 ? PeriodUnits[static_cast<std::size_t>(unit)].factor : 1.0;
    const QString unitName = unit >= 0 ? periodUnit : QStringLiteral("s");
    if (const std::optional<double> value = wholeTextNumber(period)) {
        t.period = *value * factor;
        // Written as a negated range so that a NaN, which fails every comparison, is reported as
        // well. The rejected value stays in t.period, so a caller has to look at the problem text
        // before using it.
        if (!(t.period >= kMinRunPeriod && t.period <= kMaxRunPeriod))
            t.periodProblem =
                QStringLiteral("The period %1 %2 is outside 1 ms to 3600 s.").arg(shown(period.trimmed()), unitName);
    } else {
        t.periodProblem = QStringLiteral("The period \"%1\" is not a number.").arg(shown(period));
    }
    if (const std::optional<double> value = wholeTextNumber(cycleTime)) {
        t.cycleTime = *value;
        // The comparison with the period is made only when the period itself passed, so one bad
        // period does not cause a second, misleading message. A cycle time equal to the period is
        // accepted.
        if (!(t.cycleTime > 0 && t.cycleTime <= kMaxRunCycleTime))
            t.cycleTimeProblem =
                QStringLiteral("The cycle time %1 is outside 0 to 1000000 s.").arg(seconds(t.cycleTime));
        else if (t.periodProblem.isEmpty() && t.cycleTime < t.period)
            t.cycleTimeProblem = QStringLiteral("The cycle time %1 is shorter than the period (%2).")
                                     .arg(seconds(t.cycleTime), seconds(t.period));
    } else {
        t.cycleTimeProblem = QStringLiteral("The cycle time \"%1\" is not a number.").arg(shown(cycleTime));
    }
    return t;
}

}  // namespace quendra
