#include "instrument/port_status.h"

#include "instrument/port_driver.h"

namespace quendra {

QString portDriverStatusText() {
    const PortDriverStatus s = portDriverStatus();
    if (s.backend.isEmpty()) return QStringLiteral("not open");
    QString text = s.backend;
    if (s.open) {
        const QString failure = portDriverFailure();
        text += failure.isEmpty() ? QStringLiteral(", open") : QStringLiteral(", failed: ") + failure;
    } else if (!s.error.isEmpty())
        text += QStringLiteral(", not open: ") + s.error;
    else
        text += s.everOpened ? QStringLiteral(", closed") : QStringLiteral(", not open");
    if (s.open && !s.trace.isEmpty()) text += QStringLiteral("; ") + s.trace;
    return text;
}

QString noModuleAnswersText(const QString& readBackProblem) {
    if (!readBackProblem.isEmpty()) return QStringLiteral("No module answers: ") + readBackProblem + u'.';
    return QStringLiteral(
        "No module answers. That usually means there is no rig on this port, the rig is switched off, "
        "[Port driver] names the wrong port, or the port cannot read back (its bidirectional mode is off "
        "in the computer's setup; a ppdev port whose kernel reports no PARPORT_MODE_TRISTATE cannot).");
}

}  // namespace quendra
