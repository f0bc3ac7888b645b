#include "instrument/simulator/simulated_rig.h"

#include "instrument/bus.h"
#include "instrument/module_codes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quendra {

namespace {

// Control-register lines as the modules decode them.
constexpr std::uint8_t kAutoFeed = 0x02;  // read select
constexpr std::uint8_t kInit = 0x04;      // low: data strobe
constexpr std::uint8_t kSelect = 0x08;    // low: address strobe
constexpr std::uint8_t kInput = control::kDirectionInput;

constexpr std::uint8_t kEmptyBus = 0xFF;

bool idle(std::uint8_t c) { return (c & kSelect) && (c & kInit); }
bool addressStrobe(std::uint8_t c) { return !(c & kSelect) && (c & kInit); }
bool dataStrobe(std::uint8_t c) { return (c & kSelect) && !(c & kInit); }
bool writeStrobe(std::uint8_t c) { return dataStrobe(c) && !(c & kAutoFeed) && !(c & kInput); }
bool readStrobe(std::uint8_t c) { return dataStrobe(c) && (c & kAutoFeed); }

FlowCell::Parameters cellParameters(const SimulatorSettings& settings) {
    FlowCell::Parameters p;
    p.samples = settings.samples;
    p.nernstian = settings.nernstian;
    p.nernstSlope = settings.nernstSlope;
    p.background = settings.background;
    return p;
}

}  // namespace

SimulatedRig::SimulatedRig(const SimulatorSettings& settings, std::shared_ptr<RigClock> clock)
    : settings_(settings),
      clock_(clock ? std::move(clock) : std::make_shared<SteadyClock>()),
      cell_(cellParameters(settings)),
      random_(settings.seed) {}

bool SimulatedRig::open(QString&) { return true; }

QString SimulatedRig::description() const { return QStringLiteral("simulated rig"); }

std::uint8_t SimulatedRig::read(std::uint16_t port) {
    clock_->spend(settings_.accessDelay);
    if (port == kDataRegister) {
        if (!(control_ & kInput)) return data_;  // the port reads back its own output latch
        if (readStrobe(control_) && addressLatched_) return moduleRead(address_);
        return kEmptyBus;
    }
    if (port == kControlRegister) return control_;
    return kEmptyBus;
}

void SimulatedRig::write(std::uint16_t port, std::uint8_t value) {
    clock_->spend(settings_.accessDelay);
    // A real port turns the data lines around and switches the control lines in two register
    // writes (or two kernel calls), and so takes the time of two accesses.
    if (port == kControlRegister && control::twoStepControl(control_, value)) clock_->spend(settings_.accessDelay);
    if (port == kDataRegister)
        data_ = value;
    else if (port == kControlRegister)
        control(value);
}

void SimulatedRig::control(std::uint8_t value) {
    const std::uint8_t before = control_;
    control_ = value;
    // The modules act when a strobe ends with both strobe lines back at rest; a strobe that runs
    // into another strobe or a crossed state is no cycle.
    if (!idle(value)) return;
    if (addressStrobe(before) && !(before & kInput)) {
        address_ = data_;
        addressLatched_ = true;
    } else if (writeStrobe(before) && addressLatched_) {
        moduleWrite(address_, data_);
    }
}

bool SimulatedRig::silentAt(std::uint8_t address) const {
    const auto silent = [this](RigModule m) { return silent_[static_cast<int>(m)]; };
    if (address >= bus::kValves1to4 && address <= bus::kValves5to8) return silent(RigModule::ValveController);
    if (address == bus::kPumpSpeed || address == bus::kPumpRun) return silent(RigModule::PumpController);
    if (address >= bus::kTimerStop && address <= bus::kTimerByte3) return silent(RigModule::Timer);
    if (address == bus::kKrvSwitch || address == bus::kHobRange || address >= bus::kCurrentHigh)
        return silent(RigModule::Potentiostat);
    return false;
}

std::uint8_t SimulatedRig::moduleRead(std::uint8_t address) {
    if (silentAt(address)) return kEmptyBus;
    const bool potentiostat = settings_.potentiostat != kPotentiostatNone;
    switch (address) {
    case bus::kValves1to4: return settings_.valveController ? kValveIdentity : kEmptyBus;
    case bus::kKrvSwitch:
        if (settings_.potentiostat != kPotentiostatKrv530) return kEmptyBus;
        return cellOn_ ? kKrvIdentity + 1 : kKrvIdentity;
    case bus::kHobRange: return settings_.potentiostat == kPotentiostatHob371 ? kHobIdentity : kEmptyBus;
    case bus::kPumpSpeed: return settings_.pumpController ? kPumpIdentity : kEmptyBus;
    case bus::kTimerStop:
    case bus::kTimerStart:
    case bus::kTimerReset:
    case bus::kTimerByte3:
        if (!settings_.timer) return kEmptyBus;
        return static_cast<std::uint8_t>(timerCount() >> (8 * (address - bus::kTimerStop)));
    case bus::kCurrentHigh:  // converter result, low byte
        if (!potentiostat) return kEmptyBus;
        if (clock_->now() >= conversionDone_) return static_cast<std::uint8_t>(conversionCode_ & 0xFF);
        return static_cast<std::uint8_t>(shownResult_ & 0xFF);
    case bus::kCurrentLow:  // converter result, high byte and busy bits
        if (!potentiostat) return kEmptyBus;
        if (clock_->now() >= conversionDone_) {
            shownResult_ = conversionCode_;
            return static_cast<std::uint8_t>(conversionCode_ >> 8);
        }
        return static_cast<std::uint8_t>(0xF0 | (shownResult_ >> 8));
    default: return kEmptyBus;
    }
}

void SimulatedRig::moduleWrite(std::uint8_t address, std::uint8_t value) {
    const double now = clock_->now();
    // Run starts the timer and resets it at once; a cycle only resets it and a resume only starts
    // it. A run's first injection carries the first sample of the list, whatever came before.
    const bool afterTimerStart = lastWriteStartedTimer_;
    lastWriteStartedTimer_ = address == bus::kTimerStart;
    if (silentAt(address)) return;
    switch (address) {
    case bus::kValves1to4:
    case bus::kValves5to8:
    case bus::kValves9to12:
        if (!settings_.valveController) return;
        valves_[address == bus::kValves1to4 ? 0 : address == bus::kValves5to8 ? 1 : 2] = value;
        cell_.setValves(now, valveMask());
        return;
    case bus::kKrvSwitch:
        if (settings_.potentiostat != kPotentiostatKrv530) return;
        if (value == kKrvSwitchOn) {
            cellOn_ = true;
        } else if ((value & 0x1F) == 0) {
            cellOn_ = false;
            currentRange_ = std::min(value >> 5, static_cast<int>(CurrentRanges1.size()) - 1);
        }
        return;
    case bus::kHobRange:
        if (settings_.potentiostat != kPotentiostatHob371) return;
        if (value == 0) {
            cellOn_ = false;
        } else if (value < CurrentRanges2.size()) {
            cellOn_ = true;
            currentRange_ = value;
        }
        return;
    case bus::kPumpSpeed:
        if (!settings_.pumpController) return;
        pumpSpeed_ = value;
        flowChanged();
        return;
    case bus::kPumpRun:
        if (!settings_.pumpController) return;
        pumpRun_ = value;
        flowChanged();
        return;
    case bus::kTimerStop:
        if (!settings_.timer || !timerRunning_) return;
        timerTicks_ = timerCount();
        timerRunning_ = false;
        return;
    case bus::kTimerStart:
        if (!settings_.timer || timerRunning_) return;
        timerStartedAt_ = now;
        timerRunning_ = true;
        return;
    case bus::kTimerReset:
        if (afterTimerStart) cell_.restartSamples();
        if (!settings_.timer) return;
        timerTicks_ = 0;
        timerStartedAt_ = now;
        return;
    case bus::kCurrentHigh:
        if (settings_.potentiostat == kPotentiostatNone) return;
        currentHighStaged_ = value & 0x0F;
        return;
    case bus::kCurrentLow:
        if (settings_.potentiostat == kPotentiostatNone) return;
        currentCode_ = currentHighStaged_ << 8 | value;
        return;
    case bus::kPotentialRange:
        if (settings_.potentiostat == kPotentiostatNone) return;
        if (value >= 8 && value <= 14 && value % 2 == 0) potentialRange_ = (value - 8) / 2;
        return;
    case bus::kConvert:
        if (settings_.potentiostat == kPotentiostatNone) return;
        startConversion();
        return;
    default: return;
    }
}

std::uint16_t SimulatedRig::valveMask() const {
    std::uint16_t mask = 0;
    // Valve order of the three registers: 1-4, 5-8, 9-12.
    for (int group = 0; group < 3; ++group)
        for (int k = 0; k < 4; ++k)
            if (((valves_[group] >> (2 * k)) & 0x03) == 0x03) mask |= static_cast<std::uint16_t>(1u << (4 * group + k));
    return mask;
}

std::uint32_t SimulatedRig::timerCount() {
    std::uint64_t ticks = timerTicks_;
    if (timerRunning_) {
        const double elapsed = clock_->now() - timerStartedAt_;
        if (elapsed > 0) ticks += static_cast<std::uint64_t>(std::floor(elapsed / kTimerTick));
    }
    return static_cast<std::uint32_t>(ticks);
}

double SimulatedRig::cellCurrent() const {
    const int steps = currentCode_ - kCodeZero;
    if (settings_.potentiostat == kPotentiostatKrv530)
        return steps * CurrentLsb1[static_cast<std::size_t>(currentRange_)];
    if (settings_.potentiostat == kPotentiostatHob371)
        return steps * CurrentLsb2[static_cast<std::size_t>(currentRange_)];
    return 0.0;
}

double SimulatedRig::cellPotential() {
    if (!cellOn_) return 0.0;
    return cell_.potential(clock_->now()) + cellCurrent() * kCellResistance;
}

void SimulatedRig::startConversion() {
    const double volts = cellPotential() + settings_.noise * gauss_(random_);
    const double lsb = PotentialLsb[static_cast<std::size_t>(potentialRange_)];
    conversionCode_ = limitCode(kCodeZero + volts / lsb);
    conversionDone_ =
        converterAnswering_ ? clock_->now() + settings_.conversionTime : std::numeric_limits<double>::infinity();
}

void SimulatedRig::flowChanged() {
    const double direction = !(pumpRun_ & 1) ? 0.0 : (pumpRun_ & 2) ? -1.0 : 1.0;
    cell_.setFlow(clock_->now(), direction * pumpSpeed_ / 255.0);
}

}  // namespace quendra
