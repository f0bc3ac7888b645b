#include "instrument/rig_clock.h"

#include <time.h>

namespace quendra {

namespace {
long long steadyNs() {
    // CLOCK_BOOTTIME rather than the steady clock's CLOCK_MONOTONIC: it goes on while the computer
    // is suspended, as a rig's timer module does, so a suspend shows as the computer held up.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}
}  // namespace

double computerClockSeconds() { return static_cast<double>(steadyNs()) * 1e-9; }

SteadyClock::SteadyClock() : startNs_(steadyNs()) {}

double SteadyClock::now() { return static_cast<double>(steadyNs() - startNs_) * 1e-9; }

void SteadyClock::spend(double seconds) {
    if (!(seconds > 0.0)) return;
    // A port access on the hardware occupies the processor for its whole duration; a sleep would
    // last far longer than a microsecond, so the wait is a spin.
    const long long until = steadyNs() + static_cast<long long>(seconds * 1e9);
    while (steadyNs() < until) {
    }
}

}  // namespace quendra
