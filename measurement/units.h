#pragma once

#include <QString>

#include <array>
#include <span>

namespace quendra {

/// One entry of a unit list: the name the list offers and its factor to the SI unit.
struct UnitFactor {
    const char* name;
    double factor;
};

/// Volts per unit, indexed like the signal unit list ("uV", "mV", "V", "kV").
inline constexpr std::array<UnitFactor, 4> SignalUnits{{{"uV", 0.000001}, {"mV", 0.001}, {"V", 1.0}, {"kV", 1000.0}}};
/// Seconds per unit, indexed like the time unit list ("s", "min", "h").
inline constexpr std::array<UnitFactor, 3> TimeUnits{{{"s", 1.0}, {"min", 60.0}, {"h", 3600.0}}};
/// Seconds per unit, indexed like the period unit list ("ms", "s").
inline constexpr std::array<UnitFactor, 2> PeriodUnits{{{"ms", 0.001}, {"s", 1.0}}};
/// The damping unit list: a weight in percent, or a time constant in ms or s.
inline constexpr std::array<UnitFactor, 3> DampingUnits{{{"%", 0.01}, {"ms", 0.001}, {"s", 1.0}}};
/// Amperes per unit of the current unit list.
inline constexpr std::array<UnitFactor, 5> CurrentUnits{
    {{"pA", 1e-12}, {"nA", 1e-9}, {"uA", 1e-6}, {"mA", 1e-3}, {"A", 1.0}}};

/// Index of the entry named exactly `name` (letter case included), -1 when the list has none:
/// a unit list selects an entry only on an exact match.
int unitIndex(std::span<const UnitFactor> units, const QString& name);

/// `name` when the list offers it, else `current`: a unit name that matches no entry leaves the
/// list's selection as it was.
QString selectedUnitName(std::span<const UnitFactor> units, const QString& name, const QString& current);

}  // namespace quendra
