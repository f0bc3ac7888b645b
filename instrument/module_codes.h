#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace quendra {

/// Potential ranges of the converter: bounds in volts, most sensitive last, and volts per count.
inline constexpr std::array<double, 4> PotentialRanges = {5.0, 2.0, 0.5, 0.2};
inline constexpr std::array<double, 4> PotentialLsb = {0.00244, 0.000976, 0.000244, 9.76e-05};

/// Current ranges of the KRV-530 board: bounds in amperes and amperes per count.
inline constexpr std::array<double, 7> CurrentRanges1 = {0.001, 0.0001, 1e-05, 1e-06, 1e-07, 1e-08, 1e-09};
inline constexpr std::array<double, 7> CurrentLsb1 = {4.88e-07, 4.88e-08, 4.88e-09, 4.88e-10,
                                                      4.88e-11, 4.88e-12, 4.88e-13};
/// Current ranges of the HOB-371 board.
inline constexpr std::array<double, 6> CurrentRanges2 = {0.01, 0.001, 0.0001, 1e-05, 1e-06, 1e-07};
inline constexpr std::array<double, 6> CurrentLsb2 = {4.88e-06, 4.88e-07, 4.88e-08, 4.88e-09, 4.88e-10, 4.88e-11};

/// Potentiostat board selections (item index of the "Potentiostat" list).
inline constexpr int kPotentiostatNone = 0;
inline constexpr int kPotentiostatKrv530 = 1;
inline constexpr int kPotentiostatHob371 = 2;

/// Identification bytes.
inline constexpr std::uint8_t kKrvIdentity = 216;  ///< 217 also identifies the board
inline constexpr std::uint8_t kHobIdentity = 226;
inline constexpr std::uint8_t kValveIdentity = 212;
inline constexpr std::uint8_t kPumpIdentity = 28;

inline constexpr std::uint8_t kKrvSwitchOn = 29;

/// Converter and current codes: 12 bits with the nominal zero in the middle.
inline constexpr int kCodeZero = 2048;
inline constexpr int kCodeMax = 4095;
/// A converter high byte of this value or more means the conversion is still running.
inline constexpr std::uint8_t kConverterBusy = 16;
/// Reads of the converter's high byte before the result is taken as it stands.
inline constexpr int kConverterPolls = 100;

/// The most sensitive range whose bound is at least |x| (bounds falling); 0 when |x| exceeds every
/// bound. A value equal to a bound selects that bound's range.
int rangeSearch(double x, std::span<const double> bounds);

/// Byte for the potential range register: 2 × range + 8.
inline std::uint8_t potentialRangeByte(int range) { return static_cast<std::uint8_t>(2 * range + 8); }

/// KRV-530 switch byte that switches the cell off: the current range in bits 5 to 7.
inline std::uint8_t krvOffByte(int currentRange) { return static_cast<std::uint8_t>(currentRange * 32); }

/// The three valve-controller bytes of a valve mask: valves 1-4 (register 112), 5-8 (114) and
/// 9-12 (113). Each open valve sets both of its two bits.
struct ValveBytes {
    std::uint8_t valves1to4;
    std::uint8_t valves5to8;
    std::uint8_t valves9to12;
};
ValveBytes valveBytes(std::uint16_t mask);

/// Pump speed byte for a speed in percent: |speed × 2.55| capped at 255, rounded halves to even.
std::uint8_t pumpSpeedByte(double speedPercent);
/// Pump run byte: 1 forward (speed > 0), 3 reverse (speed < 0), 0 stop.
std::uint8_t pumpRunByte(double speedPercent);

/// A real-valued code limited to 0..4095 and rounded halves to even; NaN gives the nominal zero.
int limitCode(double code);

/// Timer count from its four bytes (bits 0-7 first).
inline std::uint32_t timerCount(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return static_cast<std::uint32_t>(b0) | static_cast<std::uint32_t>(b1) << 8 | static_cast<std::uint32_t>(b2) << 16 |
           static_cast<std::uint32_t>(b3) << 24;
}
/// Seconds per timer count (10 µs).
inline constexpr double kTimerTick = 1e-5;
inline double timerSeconds(std::uint32_t count) { return static_cast<double>(static_cast<long double>(count) * 1e-5L); }

/// Amperes per unit of the current units list ("pA", "nA", "uA", "mA", "A"); an index outside
/// the list counts as "uA", the list's usual unit.
double currentUnitFactor(int unitIndex);

}  // namespace quendra
