#pragma once

#include "instrument/port_io.h"

#include <cstdint>

namespace quendra {

/// Control-register values of the bus cycles.
namespace control {
inline constexpr std::uint8_t kIdle = 12;              ///< bits 2, 3: every cycle ends here
inline constexpr std::uint8_t kAddressStrobe = 4;      ///< bit 3 low
inline constexpr std::uint8_t kWriteStrobe = 8;        ///< bit 2 low
inline constexpr std::uint8_t kReadSelect = 46;        ///< bits 1, 2, 3, 5: data lines input
inline constexpr std::uint8_t kReadStrobe = 42;        ///< bits 1, 3, 5: bit 2 low, lines still input
inline constexpr std::uint8_t kDirectionInput = 0x20;  ///< bit 5: data lines are inputs

/// True when going from control value `before` to `after` changes both the data direction and
/// the control lines. A port does that in two steps, never in one, because a module drives the
/// data lines during its read strobe: into a read the port lets go of the lines first and then
/// selects the read; out of it the strobe ends first, the lines still inputs, and then the port
/// drives them again.
inline constexpr bool twoStepControl(std::uint8_t before, std::uint8_t after) {
    return ((before ^ after) & kDirectionInput) != 0 && ((before ^ after) & 0x0F) != 0;
}
}  // namespace control

/// Bus addresses of the instrument modules.
namespace bus {
inline constexpr std::uint8_t kValves1to4 = 112;  ///< write valves 1-4; read identification
inline constexpr std::uint8_t kValves9to12 = 113;
inline constexpr std::uint8_t kValves5to8 = 114;
inline constexpr std::uint8_t kKrvSwitch = 116;    ///< KRV-530 switch byte; read identification
inline constexpr std::uint8_t kHobRange = 126;     ///< HOB-371 current range (0 = off); read identification
inline constexpr std::uint8_t kPumpSpeed = 128;    ///< write speed; read identification
inline constexpr std::uint8_t kPumpRun = 129;      ///< 1 forward, 3 reverse, 0 stop
inline constexpr std::uint8_t kTimerStop = 132;    ///< write: stop; read: count bits 0-7
inline constexpr std::uint8_t kTimerStart = 133;   ///< write: start; read: count bits 8-15
inline constexpr std::uint8_t kTimerReset = 134;   ///< write: reset; read: count bits 16-23
inline constexpr std::uint8_t kTimerByte3 = 135;   ///< read: count bits 24-31
inline constexpr std::uint8_t kCurrentHigh = 148;  ///< write current code bits 8-11; read converter low byte
inline constexpr std::uint8_t kCurrentLow = 149;   ///< write current code bits 0-7; read converter high byte
inline constexpr std::uint8_t kPotentialRange = 150;
inline constexpr std::uint8_t kConvert = 151;  ///< write 0: start a conversion
}  // namespace bus

/// Writes one bus register: address phase, then data phase; six port writes.
void busWrite(PortIo& io, std::uint8_t address, std::uint8_t value);

/// Reads one bus register: address phase, data lines to input, read strobe, one port read, back
/// to idle (six port writes and one port read).
std::uint8_t busRead(PortIo& io, std::uint8_t address);

}  // namespace quendra
