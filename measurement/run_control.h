#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace quendra {

class DeviceOps;
struct MeasurementRecord;
enum class RunDrive;

/// The instrument that run control and the acquisition tick drive instead of the Device setup
/// window's, while set (tests script the instrument with it); nullptr returns to the window's.
void setRunInstrumentForTesting(DeviceOps* instrument);
/// The instrument set for testing, or `device` when none is set.
DeviceOps& runInstrument(DeviceOps& device);
/// Who takes the bursts of a run started now: the run's worker, unless a test has put in an
/// instrument or a burst clock of its own and so drives the bursts itself.
RunDrive runDrive();

/// What the run commands show for a run state: which of Run, Pause and Stop (buttons and menu
/// items alike) are enabled, and the status text.
struct RunPattern {
    bool run = true;
    bool pause = false;
    bool stop = false;
    QString status;
};

/// The pattern of `runState` (stopped, running, paused); a stopped, zoomed graph shows "Zoom".
RunPattern runPattern(std::int32_t runState, bool zoomed);

/// Speed of the pump step in force (percent): the last one when a rebuild left the index beyond
/// the table. 0 without a table.
double pumpSpeedInForce(const MeasurementRecord& record);
/// Current of the current step in force (stored unit), likewise.
double currentInForce(const MeasurementRecord& record);
/// Valve mask of step 0, applied by a fresh start (0 without a table).
std::uint16_t firstValveMask(const MeasurementRecord& record);
/// Valve mask of the step last applied, for a resume: element ValveStepIndex − 1 (element 0 for
/// index 0, the last element when a rebuild left the index beyond the table).
std::uint16_t resumeValveMask(const MeasurementRecord& record);

/// Index of the potential range (0: 5 V, 1: 2 V, 2: 0.5 V, 3: 0.2 V) the galvanostat picks for a
/// largest expected potential of `volts`: the most sensitive range that still covers it.
int potentialRangeFor(double volts);

/// The value that becomes the zero line (V) when the operator sets it now: `cursorValue` (the
/// value the graph's cursor marks, if shown) on a stopped graph, the last stored point while
/// running, `livePotential` (the reading shown) while paused; none when there is no such value.
std::optional<double> zeroLineValue(const MeasurementRecord& record, std::int32_t runState,
                                    std::optional<double> cursorValue, std::optional<double> livePotential);

/// The zero-offset text for `volts`: in the signal unit with one decimal more than the signal.
QString zeroLineText(const MeasurementRecord& record, double volts);

}  // namespace quendra
