#pragma once

#include <QString>

namespace quendra {

/// One line for the operator: which port driver is in use and whether it is open
/// (for example "simulated rig, open", "/dev/parport0, not open: permission denied" or
/// "/dev/parport0 (ppdev), failed: /dev/parport0: No such device").
QString portDriverStatusText();

/// What it usually means when no module passes its test, for the operator: no rig on the port,
/// the rig switched off, the wrong port, or a port that cannot read back. `readBackProblem` is
/// what the port's system said at open about reading back (PortDriverStatus::readBack); when it
/// said something, that is the cause named.
QString noModuleAnswersText(const QString& readBackProblem);

}  // namespace quendra
