#include "measurement/real_time.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
/// The limits file the package installs (it grants kRealTimeLimitsLine).
constexpr const char* kRealTimeLimitsFile = "/etc/security/limits.d/95-quendra.conf";
}  // namespace
#include <thread>

namespace quendra {

namespace {

/// The priority this process may use: kWorkerRealTimePriority, or less when RLIMIT_RTPRIO says so
/// (a privileged process ignores the limit, and the attempt tells).
int wantedPriority() {
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 0)
        return std::min<int>(kWorkerRealTimePriority, static_cast<int>(limit.rlim_cur));
    return kWorkerRealTimePriority;
}

bool setFifo(pthread_t thread, int priority) {
    sched_param param{};
    param.sched_priority = priority;
    return pthread_setschedparam(thread, SCHED_FIFO, &param) == 0;
}

void lockMemoryOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
    // Pages are locked as they are first touched: locking every reservation up front (thread
    // stacks, the point arrays' room) would cost memory the program never uses.
#ifdef MCL_ONFAULT
        if (mlockall(MCL_CURRENT | MCL_FUTURE | MCL_ONFAULT) == 0) return;
#endif
        // Not allowed (RLIMIT_MEMLOCK): the worker still runs, page faults may hold it up.
    });
}

}  // namespace

bool realTimeWanted() {
    const char* off = std::getenv("QUENDRA_NO_REALTIME");
    return !off || std::strcmp(off, "") == 0 || std::strcmp(off, "0") == 0;
}

bool realTimeAllowed() {
    static const bool allowed = [] {
        bool ok = false;
        std::thread probe([&ok] { ok = setFifo(pthread_self(), wantedPriority()); });
        probe.join();
        return ok;
    }();
    return allowed;
}

bool enterRealTime() {
    if (!setFifo(pthread_self(), wantedPriority())) return false;
    // A wait ends when it is due, not up to the default 50 µs later (kernels that do not already
    // do so for real-time threads).
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    lockMemoryOnce();
    return true;
}

QString realTimeNotice() {
    if (!realTimeWanted() || realTimeAllowed()) return QString();
    // The package installs the limits file: what is left is to be in the group.
    if (std::FILE* installed = std::fopen(kRealTimeLimitsFile, "r")) {
        std::fclose(installed);
        return QStringLiteral(
            "Real-time scheduling is not allowed for this user, so a busy computer can hold the measurement up and "
            "leave gaps. To allow it, join the group lp (sudo adduser $USER lp) and log in again.");
    }
    return QStringLiteral(
               "Real-time scheduling is not allowed for this user, so a busy computer can hold the "
               "measurement up and leave gaps. To allow it, put the line \"%1\" into a file in "
               "/etc/security/limits.d/ (for the group lp that may use the port, with yourself in "
               "it) and log in again.")
        .arg(QLatin1String(kRealTimeLimitsLine));
}

}  // namespace quendra
