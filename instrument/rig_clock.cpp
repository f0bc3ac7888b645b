#include "instrument/rig_clock.h"

#include <chrono>

namespace quendra {

namespace {
long long steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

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
