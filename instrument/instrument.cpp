#include "instrument/instrument.h"

#include "base/numbers.h"
#include "instrument/bus.h"
#include "instrument/module_codes.h"
#include "instrument/potentiostat_boards.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quendra {

namespace {

/// A calibration factor as used: 0 (and anything that does not read as a number) means 1.
double factorValue(const QString& text) {
    const double f = numberValue(text);
    return f == 0.0 ? 1.0 : f;
}

}  // namespace

void Instrument::SetPort(std::uint8_t address, std::uint8_t value) {
    const std::lock_guard bus(bus_);
    busWrite(io_, address, value);
}

std::uint8_t Instrument::ReadPort(std::uint8_t address) {
    const std::lock_guard bus(bus_);
    return busRead(io_, address);
}

// ---------------------------------------------------------------- potentiostat / galvanostat

void Instrument::GalvanostatOn(std::uint8_t, double maxCurrent, double maxPotential, double current) {
    const std::lock_guard bus(bus_);
    const PotentiostatBoard* board = potentiostatBoard(selection_.modules().potentiostat);
    if (!board) return;

    PotentialRange = static_cast<std::uint8_t>(rangeSearch(maxPotential, board->potentialRanges));
    SetPort(bus::kPotentialRange, potentialRangeByte(PotentialRange));
    CurrentRange = static_cast<std::uint8_t>(rangeSearch(maxCurrent, board->currentRanges));

    PotentialZero = kCodeZero - numberValue(Calibration.PotentialZeroText[PotentialRange]);
    PotentialScale = factorValue(Calibration.PotentialFactorText[PotentialRange]) * board->potentialLsb[PotentialRange];
    CurrentZero = kCodeZero - numberValue(Calibration.CurrentZeroText[CurrentRange]);
    CurrentScale = factorValue(Calibration.CurrentFactorText[CurrentRange]) * board->currentLsb[CurrentRange];

    // A board that takes its current range only from the off byte keeps it through the on byte.
    // It is therefore put on the range just chosen (and off) before the current code scaled for
    // that range reaches it, and only then switched on: every switch-on drives the same current,
    // whatever range the last switch-off carried.
    if (board->rangeFromOffByte) SetPort(board->switchRegister, board->offByte(CurrentRange));
    GalvanostatSetCurrent(current);
    // The electrode count changes none of the writes.
    SetPort(board->switchRegister, board->onByte(CurrentRange));
}

void Instrument::GalvanostatOff() {
    const std::lock_guard bus(bus_);
    if (const PotentiostatBoard* board = potentiostatBoard(selection_.modules().potentiostat))
        SetPort(board->switchRegister, board->offByte(CurrentRange));
}

void Instrument::GalvanostatSetCurrent(double current) {
    const std::lock_guard bus(bus_);
    if (selection_.modules().potentiostat == PotentiostatChoice::None) return;
    // A step is the typed value × 0.001 in the unit of the current units list; in amperes that is
    // current × 1000 × the unit. Before any range has been prepared there is no scale, and the
    // only safe setting is the nominal zero current.
    double code = kCodeZero;
    if (CurrentScale != 0.0 && std::isfinite(CurrentScale)) {
        const double amperes = current * 1000.0 * currentUnitFactor(selection_.currentUnit());
        code = CurrentZero + amperes / CurrentScale;
    }
    const int limited = limitCode(code);
    SetPort(bus::kCurrentHigh, static_cast<std::uint8_t>(limited >> 8));
    SetPort(bus::kCurrentLow, static_cast<std::uint8_t>(limited & 0xFF));
}

double Instrument::GalvanostatGetPotential() {
    const std::lock_guard bus(bus_);
    if (selection_.modules().potentiostat == PotentiostatChoice::None) return 0.0;
    SetPort(bus::kConvert, 0);
    std::uint8_t high = 0;
    for (int i = 0; i < kConverterPolls; ++i) {
        high = ReadPort(bus::kCurrentLow);
        if (high < kConverterBusy) break;
    }
    const std::uint8_t low = ReadPort(bus::kCurrentHigh);
    resultMisread_ = false;
    // Still busy after the last poll (or no board driving the lines): the byte is no part of a
    // result, and a code built from it would lie far outside the converter's range.
    if (high >= kConverterBusy) return std::numeric_limits<double>::quiet_NaN();
    // The converter holds its result until the next conversion: read again, it reads the same,
    // unless the bus corrupted one of the two reads. A bit flipped on the way would make a
    // plausible code, so only a result that reads alike twice is a reading.
    if (ReadPort(bus::kCurrentLow) != high || ReadPort(bus::kCurrentHigh) != low) {
        resultMisread_ = true;
        return std::numeric_limits<double>::quiet_NaN();
    }
    const int code = low + 256 * high;
    return (code - PotentialZero) * PotentialScale;
}

bool Instrument::GalvanostatTest() {
    const std::lock_guard bus(bus_);
    const PotentiostatChoice choice = selection_.modules().potentiostat;
    if (choice == PotentiostatChoice::None) return true;
    // A choice without a board names nothing that could answer.
    const PotentiostatBoard* board = potentiostatBoard(choice);
    if (!board) return false;
    const std::uint8_t id = ReadPort(board->switchRegister);
    return std::ranges::find(board->identities, id) != board->identities.end();
}

// ---------------------------------------------------------------- timer module

void Instrument::TimerStart() {
    const std::lock_guard bus(bus_);
    if (!isFitted(selection_.modules().timer)) return computerTimer_.start();
    SetPort(bus::kTimerStart, 0);
}

void Instrument::TimerStop() {
    const std::lock_guard bus(bus_);
    if (!isFitted(selection_.modules().timer)) return computerTimer_.stop();
    SetPort(bus::kTimerStop, 0);
}

void Instrument::TimerReset() {
    const std::lock_guard bus(bus_);
    if (!isFitted(selection_.modules().timer)) return computerTimer_.reset();
    SetPort(bus::kTimerReset, 0);
}

double Instrument::GetTime() {
    const std::lock_guard bus(bus_);
    if (!isFitted(selection_.modules().timer)) return computerTimer_.seconds();
    // The module latches nothing: each byte is read at its own moment, and a carry, or a reader
    // held up for longer than a low-byte period, can fall between two of the reads. The upper
    // three bytes are read before and after the low byte; when both reads agree, no carry
    // reached them meanwhile and the low byte belongs to them.
    double seconds = std::numeric_limits<double>::quiet_NaN();
    bool answered = false;
    bool attemptAnswered = false;
    const auto read = [&](std::uint8_t address) {
        const std::uint8_t b = ReadPort(address);
        attemptAnswered = attemptAnswered || b != 0xFF;
        return b;
    };
    for (int attempt = 0; attempt < kTimeReadAttempts; ++attempt) {
        attemptAnswered = false;
        const std::uint8_t b1 = read(bus::kTimerStart);
        const std::uint8_t b2 = read(bus::kTimerReset);
        const std::uint8_t b3 = read(bus::kTimerByte3);
        const std::uint8_t b0 = read(bus::kTimerStop);
        const bool same = read(bus::kTimerStart) == b1 && read(bus::kTimerReset) == b2 && read(bus::kTimerByte3) == b3;
        answered = answered || attemptAnswered;
        if (same) {
            // Seven bytes of 0xFF agree with each other, but they are an empty bus (a cable pulled
            // in the middle of the read), not a count.
            answered = attemptAnswered;
            if (attemptAnswered) seconds = timerSeconds(timerCount(b0, b1, b2, b3));
            break;
        }
    }
    timerSilent_ = !answered;
    // A timer alone that reads 0xFF is told apart from a bus on which nothing answers by the
    // identification of another module: read only while the count reads nothing.
    busSilent_ = timerSilent_ && !anotherModuleAnswers();
    // Without an agreeing read there is no reading: the run, which holds every count against the
    // computer's clock, decides what a pass without one means.
    return seconds;
}

bool Instrument::TimerTest() {
    const std::lock_guard bus(bus_);
    if (!isFitted(selection_.modules().timer)) return true;
    TimerStop();
    TimerReset();
    const bool stoppedAtZero = ReadPort(bus::kTimerStop) == 0;
    // The repeated starts also give the counter time to advance.
    for (int i = 0; i < 10; ++i) TimerStart();
    const bool counting = ReadPort(bus::kTimerStop) != 0;
    return stoppedAtZero && counting;
}

// ---------------------------------------------------------------- valve and pump controllers

void Instrument::ValvesSet(std::uint16_t mask) {
    const std::lock_guard bus(bus_);
    if (!isFitted(selection_.modules().valveController)) return;
    ValveMask = mask;
    const ValveBytes bytes = valveBytes(mask);
    SetPort(bus::kValves1to4, bytes.valves1to4);
    SetPort(bus::kValves5to8, bytes.valves5to8);
    SetPort(bus::kValves9to12, bytes.valves9to12);
}

void Instrument::ValveSet(std::uint8_t valve, bool open) {
    const std::lock_guard bus(bus_);
    if (!isFitted(selection_.modules().valveController)) return;
    const auto bit = static_cast<std::uint16_t>(1u << (valve & 15));
    ValvesSet(open ? static_cast<std::uint16_t>(ValveMask | bit) : static_cast<std::uint16_t>(ValveMask & ~bit));
}

bool Instrument::ValveTest() {
    const std::lock_guard bus(bus_);
    valvesSilent_.reset();
    if (!isFitted(selection_.modules().valveController)) return true;
    const std::uint8_t id = ReadPort(bus::kValves1to4);
    if (id != kValveIdentity) valvesSilent_ = id;
    return !valvesSilent_;
}

void Instrument::PumpRun(double speed) {
    const std::lock_guard bus(bus_);
    if (!isFitted(selection_.modules().pumpController)) return;
    SetPort(bus::kPumpSpeed, pumpSpeedByte(speed));
    SetPort(bus::kPumpRun, pumpRunByte(speed));
}

void Instrument::PumpStop() {
    const std::lock_guard bus(bus_);
    if (!isFitted(selection_.modules().pumpController)) return;
    SetPort(bus::kPumpRun, 0);
}

bool Instrument::PumpTest() {
    const std::lock_guard bus(bus_);
    pumpSilent_.reset();
    if (!isFitted(selection_.modules().pumpController)) return true;
    const std::uint8_t id = ReadPort(bus::kPumpSpeed);
    if (id != kPumpIdentity) pumpSilent_ = id;
    return !pumpSilent_;
}

// A single read that went wrong on the cable is no silence: a check that fails reads once more.
void Instrument::checkValveController() {
    const std::lock_guard bus(bus_);
    if (!ValveTest()) ValveTest();
}

void Instrument::checkPumpController() {
    const std::lock_guard bus(bus_);
    if (!PumpTest()) PumpTest();
}

bool Instrument::anotherModuleAnswers() {
    const ModuleChoice modules = selection_.modules();
    if (const PotentiostatBoard* board = potentiostatBoard(modules.potentiostat))
        if (std::ranges::find(board->identities, ReadPort(board->switchRegister)) != board->identities.end())
            return true;
    if (isFitted(modules.valveController) && ReadPort(bus::kValves1to4) == kValveIdentity) return true;
    return isFitted(modules.pumpController) && ReadPort(bus::kPumpSpeed) == kPumpIdentity;
}

RigFailure Instrument::failure() {
    const std::lock_guard bus(bus_);
    if (QString port = io_.failure(); !port.isEmpty()) return {QString(), port};
    if (timerSilent_ && busSilent_)
        return {QString(), QStringLiteral("every bus read gives 0xFF (is the rig switched off, or its cable pulled?)")};
    if (timerSilent_)
        return {QStringLiteral("timer module"),
                QStringLiteral("every byte of its count reads 0xFF while the other modules still answer (its cable, "
                               "address switch or supply)")};
    const auto silent = [](const std::optional<std::uint8_t>& read, std::uint8_t identity) {
        return QStringLiteral("its identification reads %1 instead of %2").arg(*read).arg(identity);
    };
    if (valvesSilent_) return {QStringLiteral("valve controller"), silent(valvesSilent_, kValveIdentity)};
    if (pumpSilent_) return {QStringLiteral("pump controller"), silent(pumpSilent_, kPumpIdentity)};
    if (resultMisread_)
        return {QString(), QStringLiteral("the converter's result read differently twice over the bus"), true};
    return {};
}

bool Instrument::answersAfter(const SafeState& state) {
    if (!io_.failure().isEmpty()) return false;
    bool answers = GalvanostatTest();
    if (state.valves) answers = ValveTest() && answers;
    if (state.pump) answers = PumpTest() && answers;
    return answers;
}

bool Instrument::confirmSafeState(const SafeState& state) {
    const std::lock_guard bus(bus_);
    if (!answersAfter(state)) {
        pendingSafe_ = state;
        return false;
    }
    pendingSafe_.reset();
    return true;
}

bool Instrument::bringToSafeState(const SafeState& state) {
    const std::lock_guard bus(bus_);
    GalvanostatOff();
    if (state.valves) ValvesSet(state.valveMask);
    if (state.pump) PumpStop();
    return confirmSafeState(state);
}

bool Instrument::sendPendingSafeState() {
    const std::lock_guard bus(bus_);
    // Nothing sent over a port that has failed reaches the rig.
    if (!pendingSafe_ || !io_.failure().isEmpty()) return false;
    const SafeState kept = *pendingSafe_;
    if (!bringToSafeState(kept)) return false;
    safeStateNotice_ = QStringLiteral(
        "The rig answers again. The stop of the last measurement had not reached it; the galvanostat has now been "
        "switched off, the valves set to their stop state and the pump stopped.");
    return true;
}

QString Instrument::takeSafeStateNotice() {
    const std::lock_guard bus(bus_);
    return std::exchange(safeStateNotice_, QString());
}

ModuleTestResults Instrument::testModules() {
    const std::lock_guard bus(bus_);
    sendPendingSafeState();
    ModuleTestResults r;
    r.potentiostat = GalvanostatTest();
    r.timer = TimerTest();
    r.valves = ValveTest();
    r.pump = PumpTest();
    return r;
}

}  // namespace quendra
