/*
 * Evaluates a measurement's peaks and reports each note on standard error before handing the
 * result to the command.
 */
#include "cli/measurement_peaks.h"

#include "cli/cli_status.h"

namespace quendra::cli {

MeasurementPeaks evaluateForCommand(const OpenedMeasurement& m, const MethodChoice& choice) {
    MeasurementPeaks peaks = evaluatePeaks(m, choice);
    for (const PeaksNote& note : peaks.notes) reportProblem(note.where, note.text);
    return peaks;
}

}  // namespace quendra::cli
