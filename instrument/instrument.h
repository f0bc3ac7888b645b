#pragma once

#include "instrument/bus_lock.h"
#include "instrument/calibration.h"
#include "instrument/computer_timer.h"
#include "instrument/device_ops.h"
#include "instrument/module_choice.h"
#include "instrument/rig_clock.h"

#include <cstdint>
#include <optional>

namespace quendra {

class PortIo;

/// Which module of each kind is fitted, and the unit current program steps are typed in, read at
/// the moment each operation runs (from any thread).
class ModuleSelection {
public:
    virtual ~ModuleSelection() = default;
    virtual ModuleChoice modules() const = 0;
    /// Item index of the current units list ("pA", "nA", "uA", "mA", "A") that current program
    /// steps are typed in.
    virtual int currentUnit() const = 0;
};

/// A selection held in plain fields (tests, benchmarks, tools).
struct FixedModuleSelection final : ModuleSelection {
    PotentiostatChoice Potentiostat = PotentiostatChoice::Krv530;
    ModuleFitted Timer = ModuleFitted::Fitted;
    ModuleFitted ValveController = ModuleFitted::Fitted;
    ModuleFitted PumpController = ModuleFitted::Fitted;
    int CurrentUnit = 2;
    ModuleChoice modules() const override { return {Potentiostat, Timer, ValveController, PumpController}; }
    int currentUnit() const override { return CurrentUnit; }
};

/// Outcome of the four module tests.
struct ModuleTestResults {
    bool potentiostat = false;
    bool timer = false;
    bool valves = false;
    bool pump = false;
    bool all() const { return potentiostat && timer && valves && pump; }
};

/// The instrument: the two bus cycles and the drivers of the potentiostat/galvanostat with its
/// converter, the timer module, the valve controller and the pump controller. No operation
/// reports a failure; an absent module shows only as a failed test. Every operation may be called
/// from any thread: each holds the bus lock while it runs.
class Instrument final : public DeviceOps {
public:
    Instrument(PortIo& io, const ModuleSelection& selection) : io_(io), selection_(selection) {}

    /// Calibration texts of the potentiostat (loaded and saved by the instrument's owner).
    CalibrationTexts Calibration;

    /// Potential and current range chosen by the last GalvanostatOn.
    std::uint8_t PotentialRange = 0;
    std::uint8_t CurrentRange = 0;
    /// Converter code that reads 0 V, and volts per count, prepared by GalvanostatOn.
    double PotentialZero = 0.0;
    double PotentialScale = 0.0;
    /// Current code of zero current, and amperes per count, prepared by GalvanostatOn.
    double CurrentZero = 0.0;
    double CurrentScale = 0.0;
    /// The valve state last sent (bit v-1 = valve v open).
    std::uint16_t ValveMask = 0;

    /// One bus write (six port writes) and one bus read (six port writes, one port read).
    void SetPort(std::uint8_t address, std::uint8_t value);
    std::uint8_t ReadPort(std::uint8_t address);

    /// The board chosen drives these (see potentiostat_boards.h). `current` is a current program
    /// step: the typed value × 0.001, typed in the unit of the current units list. It is sent as
    /// CurrentZero + amperes / CurrentScale.
    void GalvanostatOn(std::uint8_t electrodes, double maxCurrent, double maxPotential, double current) override;
    void GalvanostatOff() override;
    void GalvanostatSetCurrent(double current) override;
    double GalvanostatGetPotential() override;
    bool GalvanostatTest() override;

    void TimerStart() override;
    void TimerStop() override;
    void TimerReset() override;
    /// Without a timer module (selection 0) these four run the computer's monotonic clock in its
    /// place, so that points are still taken at their period on a clock that advances.
    /// The timer count in seconds. The module latches nothing, so a count is taken only when the
    /// upper three bytes read the same before and after the low byte, and seven bytes of 0xFF are
    /// an empty bus, no count; up to kTimeReadAttempts tries, after which there is no reading (NaN).
    double GetTime() override;
    bool TimerTest() override;

    void ValvesSet(std::uint16_t mask) override;
    void ValveSet(std::uint8_t valve, bool open) override;
    bool ValveTest() override;
    void PumpRun(double speed) override;
    void PumpStop() override;
    bool PumpTest() override;

    /// The port's failure; "every bus read gives 0xFF ..." when the last GetTime read nothing but
    /// 0xFF (a counting timer never shows that count) and no other module fitted gives its
    /// identification either; the timer module by name when another one does; a valve or pump
    /// controller that the last check or test found silent.
    RigFailure failure() override;
    void checkValveController() override;
    void checkPumpController() override;
    /// Reads the identification of the potentiostat and of the controllers `state` reached; a
    /// state not confirmed is kept for sendPendingSafeState(). A confirmed one replaces any kept.
    bool confirmSafeState(const SafeState& state) override;

    /// Sends `state` (galvanostat off, the valve mask, the pump stopped) and confirms it as
    /// confirmSafeState() does: program start makes sure of it this way.
    bool bringToSafeState(const SafeState& state);
    /// A stop that could not be confirmed is kept until the rig answers: then this sends its safe
    /// state again. True when it was sent and confirmed now (safeStateNotice() then says so);
    /// false when none was kept or the rig still does not answer. Every testModules() calls it
    /// first.
    bool sendPendingSafeState();
    /// True while a stop not confirmed is kept.
    bool safeStatePending() const { return pendingSafe_.has_value(); }
    /// What the operator is told once the kept safe state reached the rig; empty otherwise.
    /// Taking it empties it.
    QString takeSafeStateNotice();

    /// All four tests, in order, each always run (after a kept safe state has been sent).
    ModuleTestResults testModules();
    bool DeviceTest() override { return testModules().all(); }

    /// The lock every operation above holds while it drives the bus; a caller holds it across a
    /// sequence of operations that no other thread may interleave with.
    BusLock* busLock() override { return &bus_; }

    /// The clock that stands in for an absent timer module (the steady clock unless replaced;
    /// `clock` must outlive the instrument).
    void setComputerClock(RigClock& clock) { computerTimer_.setClock(clock); }

    /// Tries at an agreeing read of the timer's count per GetTime.
    static constexpr int kTimeReadAttempts = 4;

private:
    PortIo& io_;
    const ModuleSelection& selection_;
    BusLock bus_;
    /// The last GetTime read nothing but 0xFF, and no other module fitted answered either.
    bool timerSilent_ = false;
    bool busSilent_ = false;
    /// What the identification of a controller found silent read (nullopt: it answers).
    std::optional<std::uint8_t> valvesSilent_;
    std::optional<std::uint8_t> pumpSilent_;
    /// The last conversion's result read differently twice: the bus corrupted it.
    bool resultMisread_ = false;
    /// The safe state of a stop that could not be confirmed.
    std::optional<SafeState> pendingSafe_;
    QString safeStateNotice_;

    /// True when a fitted module other than the timer gives its identification.
    bool anotherModuleAnswers();
    /// The port works, and the potentiostat and the controllers `state` names answer.
    bool answersAfter(const SafeState& state);
    SteadyClock steadyClock_;
    ComputerTimer computerTimer_{steadyClock_};
};

}  // namespace quendra
