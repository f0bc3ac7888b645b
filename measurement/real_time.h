#pragma once

#include <QString>

namespace quendra {

/// Real-time priority of the acquisition worker: modest, below the kernel's own threads, and
/// within the limit a limits.d entry such as "@lp - rtprio 20" grants.
inline constexpr int kWorkerRealTimePriority = 10;

/// The line that grants real-time priority to the members of the group lp (the users that may
/// use the port), for a file in /etc/security/limits.d.
inline constexpr const char* kRealTimeLimitsLine = "@lp - rtprio 20";

/// False when the environment variable QUENDRA_NO_REALTIME is set to anything but "" or "0": the
/// worker then runs at normal priority (tests that do not need real time set it).
bool realTimeWanted();

/// Whether this process may give a thread real-time scheduling (root, CAP_SYS_NICE, or an
/// RLIMIT_RTPRIO of at least 1): found out once, on a short-lived thread of its own, so the
/// caller's scheduling never changes.
bool realTimeAllowed();

/// Puts the calling thread under SCHED_FIFO at kWorkerRealTimePriority (or the highest priority
/// RLIMIT_RTPRIO allows, if lower), and locks the program's memory where allowed so page faults do
/// not hold it up. True when the thread runs at real-time priority. Never throws; nothing else
/// changes when it is not allowed.
bool enterRealTime();

/// One line for the operator when real-time scheduling is not allowed, with the fix; empty when it
/// is allowed (or not wanted).
QString realTimeNotice();

}  // namespace quendra
