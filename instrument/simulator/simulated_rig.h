#pragma once

#include "instrument/port_backend.h"
#include "instrument/rig_clock.h"
#include "instrument/simulator/flow_cell.h"
#include "instrument/simulator/simulator_settings.h"

#include <cstdint>
#include <memory>
#include <random>

namespace quendra {

/// The modules of the rig, as a fault may silence them one by one.
enum class RigModule { Potentiostat, Timer, ValveController, PumpController };

/// The whole rig behind the parallel port, as the bus sees it: the potentiostat/galvanostat with
/// its converter, the timer module, the valve controller and the pump controller, over a flow
/// cell that gives the potential a meaning. It decodes the port-level protocol as the modules do:
/// the address latches when the address strobe ends, data when the write strobe ends, and the
/// addressed register drives the data lines during the read strobe only while control bit 5 makes
/// them inputs. Anything else on the lines does nothing. Absent modules answer like an empty bus
/// (0xFF). Every port access takes the access delay on the rig's clock: a real clock waits, a
/// manual clock moves on, so tests run in virtual time.
class SimulatedRig final : public PortBackend {
public:
    /// Cell resistance seen by the imposed current, ohms.
    static constexpr double kCellResistance = 1e6;

    SimulatedRig(const SimulatorSettings& settings, std::shared_ptr<RigClock> clock);

    bool open(QString& error) override;
    void close() override {}
    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;
    QString description() const override;
    RigClock* traceClock() override { return clock_.get(); }

    const SimulatorSettings& settings() const { return settings_; }
    RigClock& clock() { return *clock_; }
    FlowCell& flowCell() { return cell_; }

    /// Module state, as the modules hold it.
    std::uint16_t valveMask() const;                                    ///< valves whose two bits are both set
    std::uint8_t valveByte(int group) const { return valves_[group]; }  ///< 0: valves 1-4, 1: 5-8, 2: 9-12
    std::uint8_t pumpSpeedByte() const { return pumpSpeed_; }
    std::uint8_t pumpRunByte() const { return pumpRun_; }
    bool galvanostatOn() const { return cellOn_; }
    int potentialRange() const { return potentialRange_; }
    int currentRange() const { return currentRange_; }
    int currentCode() const { return currentCode_; }
    bool timerRunning() const { return timerRunning_; }
    std::uint32_t timerCount();
    /// A converter that stops answering: from the next start command on, no conversion finishes
    /// (the busy bits stay set) until it answers again.
    void setConverterAnswering(bool answering) { converterAnswering_ = answering; }
    /// A module that stops answering altogether (its cable, supply or address switch): its
    /// registers read as an empty bus (0xFF) and take no writes until it answers again.
    void setModuleAnswering(RigModule module, bool answering) { silent_[static_cast<int>(module)] = !answering; }
    /// Volts the converter sees at this moment (flow cell plus imposed current, no noise);
    /// 0 while the cell is switched off.
    double cellPotential();

private:
    void control(std::uint8_t value);
    std::uint8_t moduleRead(std::uint8_t address);
    void moduleWrite(std::uint8_t address, std::uint8_t value);
    void startConversion();
    void flowChanged();
    double cellCurrent() const;

    SimulatorSettings settings_;
    std::shared_ptr<RigClock> clock_;
    FlowCell cell_;
    std::mt19937 random_;
    std::normal_distribution<double> gauss_{0.0, 1.0};

    // Port lines.
    std::uint8_t data_ = 0;
    std::uint8_t control_ = 12;
    std::uint8_t address_ = 0;
    bool addressLatched_ = false;
    bool lastWriteStartedTimer_ = false;  ///< the last module write started the timer

    // Potentiostat and converter.
    bool cellOn_ = false;
    int potentialRange_ = 0;
    int currentRange_ = 0;
    std::uint8_t currentHighStaged_ = 0x08;
    int currentCode_ = 2048;
    int conversionCode_ = 2048;
    int shownResult_ = 2048;  ///< converter result shown while a conversion runs
    double conversionDone_ = 0.0;
    bool converterAnswering_ = true;
    bool silent_[4] = {false, false, false, false};  ///< by RigModule
    /// True when the module behind a bus address has been silenced.
    bool silentAt(std::uint8_t address) const;

    // Timer.
    bool timerRunning_ = false;
    std::uint64_t timerTicks_ = 0;  ///< ticks counted before the present run
    double timerStartedAt_ = 0.0;

    // Valves and pump.
    std::uint8_t valves_[3] = {0, 0, 0};
    std::uint8_t pumpSpeed_ = 0;
    std::uint8_t pumpRun_ = 0;
};

}  // namespace quendra
