#pragma once

#include "analysis/peak_evaluation.h"
#include "analysis/peak_summary.h"

namespace quendra {

class IniFile;

/// Everything the Peaks window keeps in the settings file, section [Peaks].
struct PeaksSettings {
    EvaluationSettings evaluation;
    CalibrationSettings calibration;
    bool showMarks = false;  ///< mark each evaluated peak on the signal graph

    bool operator==(const PeaksSettings&) const = default;
};

/// Reads section [Peaks]: "Start baseline from", "Start baseline to", "End baseline from",
/// "End baseline to", "Peak window from", "Peak window to" (seconds from the cycle start; the
/// peak window is used only when both are numbers), "Polarity" ("Automatic", "Positive",
/// "Negative"), "No peak factor", "Quantity" ("Height", "Area"), "Calibration" ("Linear",
/// "Nernstian"), "Charge", "Temperature" (°C) and "Peak marks" (1 or 0). A key that is missing or
/// unreadable keeps its default; a window whose end lies before its start keeps its default too.
/// The converter limits are not kept: they follow the instrument.
PeaksSettings readPeaksSettings(const IniFile& file);

/// Writes every key of section [Peaks]; throws SettingsWriteError when the file cannot be written.
void writePeaksSettings(IniFile& file, const PeaksSettings& settings);

}  // namespace quendra
