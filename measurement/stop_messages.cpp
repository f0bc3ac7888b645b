#include "measurement/stop_messages.h"

#include "base/numbers.h"
#include "instrument/instrument.h"
#include "instrument/module_codes.h"

#include <cmath>

namespace quendra {

namespace {
// Tenths of a second say enough down to a tenth; below, they would read as 0.0 s.
QString seconds(double s) { return formatFixedQ(s, std::fabs(s) >= 0.1 || s == 0.0 ? 1 : 3) + QStringLiteral(" s"); }
}  // namespace

QString runRefusedMessage(const ModuleSelection& selection) {
    if (selection.modules().potentiostat != PotentiostatChoice::None) return QString();
    return QStringLiteral(
        "No potentiostat is chosen in Device setup. A measurement without one would store "
        "values that nobody measured; choose the potentiostat that is fitted, then start again.");
}

QString newRefusedMessage() {
    return QStringLiteral(
        "A measurement is running. Stop it before you begin a new one: its points and its valve, "
        "pump and current programs run on one time line.");
}

QString runEndMessage(const QString& message, std::int64_t gaps, std::int64_t missingPoints) {
    if (gaps == 0) return message;
    const QString told = QStringLiteral(
                             "The measurement holds %1 %2 of %3 missing %4: the computer held the acquisition up, and "
                             "those points were not taken.")
                             .arg(gaps)
                             .arg(gaps == 1 ? QStringLiteral("gap") : QStringLiteral("gaps"))
                             .arg(missingPoints)
                             .arg(missingPoints == 1 ? QStringLiteral("point") : QStringLiteral("points"));
    return message.isEmpty() ? told : message + u'\n' + told;
}

QString gapStatusText(double length, double start) {
    return QStringLiteral("Gap of %1 at %2").arg(seconds(length), seconds(start));
}

QString interruptedMessage(double gap, double lastPoint) {
    return QStringLiteral(
               "The measurement was interrupted for %1 and stopped at %2: the points of that time could "
               "not be taken.")
        .arg(seconds(gap), seconds(lastPoint));
}

QString converterStoppedMessage(double since) {
    return QStringLiteral("The converter stopped answering at %1; the measurement was stopped.").arg(seconds(since));
}

QString pointLimitMessage(std::int64_t limit, double lastPoint) {
    return QStringLiteral("The measurement holds %1 points, the most one measurement can hold, and was stopped at %2.")
        .arg(limit)
        .arg(seconds(lastPoint));
}

QString rigStoppedMessage(double lastAnswer, const RigFailure& why) {
    if (why.module.isEmpty())
        return QStringLiteral("The rig stopped answering at %1: %2").arg(seconds(lastAnswer), why.why);
    return QStringLiteral("The %1 stopped answering at %2: %3").arg(why.module, seconds(lastAnswer), why.why);
}

QString stopNotConfirmedMessage() {
    return QStringLiteral(
        "The stop could not be confirmed by the rig: the valves, the pump and the galvanostat may still be on. "
        "They are switched off as soon as the rig answers again (Device setup, the next Run, or the next start of "
        "the program); until then, switch the rig off or close the valves and stop the pump by hand.");
}

QString timerFaultMessage(TimerFinding finding, double lastGood, double off, int bit) {
    const QString at = seconds(lastGood);
    QString what;
    switch (finding) {
    case TimerFinding::NoReading:
        what = QStringLiteral("The timer gave no reading after %1: no two reads of its count agreed").arg(at);
        break;
    case TimerFinding::Stopped:
        what = QStringLiteral(
                   "The timer stopped counting after %1: its count stood still while the computer's "
                   "clock went on")
                   .arg(at);
        break;
    case TimerFinding::WentBack:
        what = QStringLiteral("The timer's count went back by %1 after %2 (was the timer module reset?)")
                   .arg(seconds(off), at);
        break;
    case TimerFinding::LostTime:
        what = QStringLiteral("The timer lost %1 against the computer's clock after %2 (did it stop and start again?)")
                   .arg(seconds(off), at);
        break;
    case TimerFinding::JumpedAhead:
        what =
            QStringLiteral("The timer's count jumped %1 ahead of the computer's clock after %2").arg(seconds(off), at);
        break;
    case TimerFinding::Misread:
        return QStringLiteral(
                   "The bus is unreliable: bit %1 of the timer's count was read wrong after %2. Check the "
                   "cable to the rig and its plugs; the measurement was stopped, and nothing read since "
                   "was stored.")
            .arg(bit)
            .arg(at);
    case TimerFinding::Agrees: break;
    }
    return what + QStringLiteral(
                      ". The rig's clock cannot be trusted: the measurement was stopped, and nothing read since was "
                      "stored. Check the timer module and the cable to the rig.");
}

QString portTooSlowMessage(double period, double pass) {
    const auto ms = [](double s) { return formatFixedQ(s * 1000.0, s < 0.01 ? 2 : 0) + QStringLiteral(" ms"); };
    return QStringLiteral(
               "The port is too slow for a period of %1: every pass of the acquisition (a reading of the timer and "
               "one of the converter) takes %2, so the points could not be taken at their times; the measurement "
               "was stopped. Choose a period of at least %3.")
        .arg(ms(period), ms(pass), ms(std::ceil(pass * 2000.0) / 1000.0));
}

QString outOfMemoryMessage(double lastPoint) {
    return QStringLiteral("There is no memory left for more points; the measurement was stopped at %1.")
        .arg(seconds(lastPoint));
}

}  // namespace quendra
