#pragma once

#include "analysis/measurement_peaks.h"

namespace quendra::cli {

/// Evaluates the peaks of `m` (quendra::evaluatePeaks) and says its notes on standard error, one
/// line each, in the order they were found. IoError when the samples file cannot be read.
MeasurementPeaks evaluateForCommand(const OpenedMeasurement& m, const MethodChoice& choice);

}  // namespace quendra::cli
