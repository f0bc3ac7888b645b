#include "measurement/stop_messages.h"

#include "base/numbers.h"
#include "instrument/instrument.h"
#include "instrument/module_codes.h"

#include <QCoreApplication>

#include <cmath>

namespace quendra {

namespace {
// Tenths of a second say enough down to a tenth; below, they would read as 0.0 s.
QString seconds(double s) { return formatFixedQ(s, std::fabs(s) >= 0.1 || s == 0.0 ? 1 : 3) + QStringLiteral(" s"); }
}  // namespace

QString runRefusedMessage(const ModuleSelection& selection) {
    if (selection.modules().potentiostat != PotentiostatChoice::None) return QString();
    return QCoreApplication::translate(
        "quendra::MeasurementRun",
        "No potentiostat is chosen in Device setup. A measurement without one would store "
        "values that nobody measured; choose the potentiostat that is fitted, then start again.");
}

QString newRefusedMessage() {
    return QCoreApplication::translate(
        "quendra::MeasurementRun",
        "A measurement is running. Stop it before you begin a new one: its points and its valve, "
        "pump and current programs run on one time line.");
}

QString runEndMessage(const QString& message, std::int64_t gaps, std::int64_t missingPoints) {
    if (gaps == 0) return message;
    const QString told =
        QCoreApplication::translate(
            "quendra::MeasurementRun",
            "The measurement holds %1 %2 of %3 missing %4: the computer held the acquisition up, and "
            "those points were not taken.")
            .arg(gaps)
            .arg(gaps == 1 ? QCoreApplication::translate("quendra::MeasurementRun", "gap")
                           : QCoreApplication::translate("quendra::MeasurementRun", "gaps"))
            .arg(missingPoints)
            .arg(missingPoints == 1 ? QCoreApplication::translate("quendra::MeasurementRun", "point")
                                    : QCoreApplication::translate("quendra::MeasurementRun", "points"));
    return message.isEmpty() ? told : message + u'\n' + told;
}

QString gapStatusText(double length, double start) {
    return QCoreApplication::translate("quendra::MeasurementRun", "Gap of %1 at %2")
        .arg(seconds(length), seconds(start));
}

QString interruptedMessage(double gap, double lastPoint) {
    return QCoreApplication::translate(
               "quendra::MeasurementRun",
               "The measurement was interrupted for %1 and stopped at %2: the points of that time could "
               "not be taken.")
        .arg(seconds(gap), seconds(lastPoint));
}

QString converterStoppedMessage(double since) {
    return QCoreApplication::translate("quendra::MeasurementRun",
                                       "The converter stopped answering at %1; the measurement was stopped.")
        .arg(seconds(since));
}

QString pointLimitMessage(std::int64_t limit, double lastPoint) {
    return QCoreApplication::translate(
               "quendra::MeasurementRun",
               "The measurement holds %1 points, the most one measurement can hold, and was stopped at %2.")
        .arg(limit)
        .arg(seconds(lastPoint));
}

QString rigStoppedMessage(double lastAnswer, const RigFailure& why) {
    if (why.module.isEmpty())
        return QCoreApplication::translate("quendra::MeasurementRun", "The rig stopped answering at %1: %2")
            .arg(seconds(lastAnswer), why.why);
    return QCoreApplication::translate("quendra::MeasurementRun", "The %1 stopped answering at %2: %3")
        .arg(why.module, seconds(lastAnswer), why.why);
}

QString stopNotConfirmedMessage() {
    return QCoreApplication::translate(
        "quendra::MeasurementRun",
        "The stop could not be confirmed by the rig: the valves, the pump and the galvanostat may still be on. "
        "They are switched off as soon as the rig answers again (Device setup, the next Run, or the next start of "
        "the program); until then, switch the rig off or close the valves and stop the pump by hand.");
}

QString timerFaultMessage(TimerFinding finding, double lastGood, double off, int bit) {
    // How far a count was off, down to the ten microseconds of one tick.
    const QString by = off >= 0.1 ? seconds(off) : formatFixedQ(off * 1000.0, 2) + QStringLiteral(" ms");
    QString what;
    QString why;
    switch (finding) {
    case TimerFinding::NoReading:
        what = QCoreApplication::translate("quendra::MeasurementRun", "The timer gave no reading");
        why = QCoreApplication::translate("quendra::MeasurementRun", "no two reads of its count agreed");
        break;
    case TimerFinding::Stopped:
        what = QCoreApplication::translate("quendra::MeasurementRun", "The timer stopped counting");
        why = QCoreApplication::translate("quendra::MeasurementRun",
                                          "its count stood still while the computer's clock went on");
        break;
    case TimerFinding::WentBack:
        what = QCoreApplication::translate("quendra::MeasurementRun", "The timer's count went back");
        why = QCoreApplication::translate("quendra::MeasurementRun", "by %1 (was the timer module reset?)").arg(by);
        break;
    case TimerFinding::LostTime:
        what = QCoreApplication::translate("quendra::MeasurementRun", "The timer lost time");
        why = QCoreApplication::translate("quendra::MeasurementRun",
                                          "%1 against the computer's clock (did it stop and start again?)")
                  .arg(by);
        break;
    case TimerFinding::JumpedAhead:
        what = QCoreApplication::translate("quendra::MeasurementRun", "The timer's count jumped ahead");
        why =
            QCoreApplication::translate("quendra::MeasurementRun", "%1 more than the computer's clock allows").arg(by);
        break;
    case TimerFinding::Misread:
        return busUnreliableMessage(lastGood, QCoreApplication::translate("quendra::MeasurementRun",
                                                                          "bit %1 of the timer's count was read wrong")
                                                  .arg(bit));
    case TimerFinding::Agrees: break;
    }
    return QCoreApplication::translate(
               "quendra::MeasurementRun",
               "%1 at %2: %3. The rig's clock cannot be trusted: the measurement was stopped, and nothing "
               "read since was stored. Check the timer module and the cable to the rig.")
        .arg(what, seconds(lastGood), why);
}

QString busUnreliableMessage(double lastGood, const QString& why) {
    return QCoreApplication::translate("quendra::MeasurementRun",
                                       "The bus is unreliable at %1: %2. Check the cable to the rig and its plugs; the "
                                       "measurement was stopped, and nothing read since was stored.")
        .arg(seconds(lastGood), why);
}

QString portTooSlowMessage(double lastGood, double period, double pass) {
    const auto ms = [](double s) { return formatFixedQ(s * 1000.0, s < 0.01 ? 2 : 0) + QStringLiteral(" ms"); };
    return QCoreApplication::translate(
               "quendra::MeasurementRun",
               "The port is too slow at %1: every pass of the acquisition (a reading of the timer and one of the "
               "converter) takes %2, longer than the period of %3, so the points could not be taken at their times; "
               "the measurement was stopped. Choose a period of at least %4.")
        .arg(seconds(lastGood), ms(pass), ms(period), ms(std::ceil(pass * 2000.0) / 1000.0));
}

QString outOfMemoryMessage(double lastPoint) {
    return QCoreApplication::translate("quendra::MeasurementRun",
                                       "There is no memory left for more points; the measurement was stopped at %1.")
        .arg(seconds(lastPoint));
}

}  // namespace quendra
