#include "measurement/stop_messages.h"

#include "base/numbers.h"

#include <cmath>

namespace quendra {

namespace {
// Tenths of a second say enough down to a tenth; below, they would read as 0.0 s.
QString seconds(double s) { return formatFixedQ(s, std::fabs(s) >= 0.1 || s == 0.0 ? 1 : 3) + QStringLiteral(" s"); }
}  // namespace

QString interruptedMessage(double gap, double lastPoint) {
    return QStringLiteral("The measurement was interrupted for %1 and stopped at %2: the points of that time could "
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

QString rigStoppedMessage(double lastAnswer, const QString& why) {
    return QStringLiteral("The rig stopped answering at %1: %2").arg(seconds(lastAnswer), why);
}

QString outOfMemoryMessage(double lastPoint) {
    return QStringLiteral("There is no memory left for more points; the measurement was stopped at %1.")
        .arg(seconds(lastPoint));
}

}  // namespace quendra
