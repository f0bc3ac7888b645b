#pragma once

#include <QString>

#include <cstdint>

namespace quendra {

class BusLock;

/// Why the rig cannot be reached or trusted any more. `module` names the one module that stopped
/// answering while the rest still do ("valve controller", "timer module"); it is empty when the
/// port failed or nothing on the bus answers. `why` says what was seen, for the operator; empty
/// while the rig answers.
struct RigFailure {
    QString module;
    QString why;
    /// The rig answers, but the bus carries what it says wrongly (a flaky cable).
    bool unreliable = false;
    explicit operator bool() const { return !why.isEmpty(); }
};

/// The state a rig is left in when a measurement ends: the galvanostat off, the valves as the stop
/// mask says (when the run drives them), the pump stopped (when the run drives it and it is not to
/// run on).
struct SafeState {
    bool valves = false;
    std::uint16_t valveMask = 0;
    bool pump = false;
};

/// The instrument operations the rest of the program uses, at the units of the instrument
/// interface: potentials in volts, times in seconds, currents in amperes (range bounds) or in the
/// stored unit of the current program (steps), pump speed in percent with the sign as direction.
/// No operation reports a failure; an absent module shows only as a failed test.
class DeviceOps {
public:
    virtual ~DeviceOps() = default;

    // Potentiostat / galvanostat.
    virtual void GalvanostatOn(std::uint8_t electrodes, double maxCurrent, double maxPotential, double current) = 0;
    virtual void GalvanostatOff() = 0;
    virtual void GalvanostatSetCurrent(double current) = 0;
    /// One conversion of the electrode potential, in volts. A conversion that has not finished
    /// after the converter's poll limit is not a reading: the result is then a quiet NaN, and
    /// callers leave it out of any average. Every other result comes from a 12-bit code.
    virtual double GalvanostatGetPotential() = 0;
    virtual bool GalvanostatTest() = 0;

    // Timer module.
    virtual void TimerStart() = 0;
    virtual void TimerStop() = 0;
    virtual void TimerReset() = 0;
    /// The timer module's count in seconds (10 µs ticks, 32 bits); a quiet NaN when the timer gave
    /// no count that can be trusted.
    virtual double GetTime() = 0;
    virtual bool TimerTest() = 0;

    // Valve and pump controllers. `valve` is 0-based (0 is valve 1).
    virtual void ValvesSet(std::uint16_t mask) = 0;
    virtual void ValveSet(std::uint8_t valve, bool open) = 0;
    virtual bool ValveTest() = 0;
    virtual void PumpRun(double speed) = 0;
    virtual void PumpStop() = 0;
    virtual bool PumpTest() = 0;

    /// All four module tests, in order, each always run; true when all passed.
    virtual bool DeviceTest() = 0;

    /// Why the rig cannot be reached any more: the port failed ("/dev/parport0: No such device"),
    /// nothing answers on the bus, or one module fell silent (a valve or pump controller that a
    /// check found silent, a timer whose count reads 0xFF while the rest answers). Empty while the
    /// rig answers. A measurement asks after the readings of every pass and stores nothing read
    /// while it is set.
    virtual RigFailure failure() { return {}; }

    /// One read of the valve (pump) controller's identification, as a run's check that it still
    /// answers: one that does not (twice in a row) makes failure() name it until a module test
    /// finds it again. Nothing when the controller is not fitted.
    virtual void checkValveController() {}
    virtual void checkPumpController() {}

    /// Called right after a stop sequence has sent `state`: true when the rig confirmed it (the
    /// port works and every module the sequence reached gives its identification). A stop that
    /// could not be confirmed is remembered, and the state is sent again as soon as the rig
    /// answers (see Instrument::sendPendingSafeState).
    virtual bool confirmSafeState(const SafeState& state) {
        (void)state;
        return true;
    }

    /// The lock that keeps the bus cycles of different threads apart, or nullptr when the
    /// operations need none (a scripted instrument used by one thread at a time).
    virtual BusLock* busLock() { return nullptr; }
};

}  // namespace quendra
