#pragma once

#include <cstdint>
#include <vector>

namespace quendra {

class IniFile;

/// How the simulated rig is built: which modules are fitted and how it behaves on the bus.
struct SimulatorSettings {
    /// The potentiostat board fitted: 0 none, 1 KRV-530, 2 HOB-371 (both with the converter).
    int potentiostat = 1;
    bool timer = true;
    bool valveController = true;
    bool pumpController = true;
    /// Noise of the measured potential, volts RMS.
    double noise = 0.0002;
    /// Time one port access takes, seconds (ISA timing is about 1 µs).
    double accessDelay = 1e-6;
    /// Time from the start command to the converter's result, seconds.
    double conversionTime = 12e-6;
    /// Seed of the noise generator; equal seeds give equal noise.
    std::uint32_t seed = 1;
    /// Concentration of the sample injected in each cycle in turn, the last repeating; empty:
    /// every injection gives the flow cell's standard peak.
    std::vector<double> samples;
    /// Response of the electrode: false linear (the standard peak height per unit of
    /// concentration), true Nernstian with `nernstSlope`.
    bool nernstian = false;
    double nernstSlope = 0.05916;  ///< volts per decade
    double background = 1e-6;      ///< concentration of the carrier, same unit as the samples
};

/// Reads section [Simulator]: "Potentiostat" (0, 1, 2; default 1), "Timer", "Valve controller",
/// "Pump controller" (1 fitted, 0 absent; default 1), "Noise" (volts RMS) and "Access delay"
/// (microseconds), "Samples" (concentrations separated by commas, semicolons or blanks),
/// "Response" ("Linear" or "Nernstian"), "Slope" (mV per decade, may be negative) and
/// "Background" (carrier concentration, > 0). Values that are not numbers, or negative, give the
/// defaults; a samples list with an item that is not a non-negative number is left empty.
SimulatorSettings readSimulatorSettings(const IniFile& file);

}  // namespace quendra
