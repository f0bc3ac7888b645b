#pragma once

#include "cli/opened_measurement.h"

#include "analysis/peak_evaluation.h"
#include "analysis/peak_summary.h"
#include "analysis/peaks_settings.h"
#include "analysis/sample_table.h"

#include <QString>

#include <optional>
#include <vector>

namespace quendra::cli {

/// Where the method of a measurement comes from when it is not its own.
struct MethodChoice {
    std::optional<PeaksSettings> override;  ///< --settings: used whatever the file keeps
    PeaksSettings defaults;                 ///< for files that keep no method
    QString settingsPath;
};

/// The peak table of one measurement, evaluated as the Peaks window evaluates it.
struct EvaluatedFile {
    std::vector<PeakResult> results;
    SampleTable samples;  ///< its method is the one used
    PeakSummary summary;
    AnalysisMethod method;
    bool failed = false;  ///< the evaluation cannot give what was asked (said on standard error)
};

/// Evaluates `m` with the samples file beside it, by the method saved there (or the one `choice`
/// imposes or falls back to), on the converter range of its signal axis, with unreadable [Data]
/// lines passed over. Says on standard error what was not as it should be: problems of the
/// samples file by file and line, a method not the file's own, windows beyond the cycle,
/// unreadable lines, and standards that give no calibration (failed). IoError when the samples
/// file cannot be read.
EvaluatedFile evaluatePeaks(const OpenedMeasurement& m, const MethodChoice& choice);

}  // namespace quendra::cli
