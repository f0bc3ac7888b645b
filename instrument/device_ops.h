#pragma once

#include <QString>

#include <cstdint>

namespace quendra {

class BusLock;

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
    /// or nothing answers on the bus. Empty while the rig answers. A measurement asks after the
    /// readings of every pass and stores nothing read while it is set.
    virtual QString failure() { return {}; }

    /// The lock that keeps the bus cycles of different threads apart, or nullptr when the
    /// operations need none (a scripted instrument used by one thread at a time).
    virtual BusLock* busLock() { return nullptr; }
};

}  // namespace quendra
