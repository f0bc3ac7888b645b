#pragma once

#include "analysis/analysis_method.h"
#include "analysis/opened_measurement.h"
#include "analysis/peak_evaluation.h"
#include "analysis/peak_summary.h"
#include "analysis/peaks_settings.h"
#include "analysis/sample_table.h"

#include <QString>

#include <optional>
#include <vector>

namespace quendra {

/// Where the method of a measurement comes from when it is not its own.
struct MethodChoice {
    std::optional<PeaksSettings> imposed;  ///< used whatever the samples file keeps
    PeaksSettings defaults;                ///< for measurements that keep no method
    QString settingsPath;                  ///< the settings file both come from, for the notes
};

/// Something about an evaluation that was not as it should be: `where` is the file (and line)
/// it concerns, `text` what it is.
struct PeaksNote {
    QString where;
    QString text;
};

/// The method a measurement with `samples` is evaluated by: the imposed one, else its own, else
/// the defaults. Says so in `notes` (about `dataFile`) when it is not the measurement's own.
AnalysisMethod chooseMethod(const SampleTable& samples, const MethodChoice& choice, const QString& dataFile,
                            std::vector<PeaksNote>* notes = nullptr);

/// The peak table of one measurement, its samples and what they sum up to.
struct MeasurementPeaks {
    std::vector<PeakResult> results;
    SampleTable samples;  ///< its method is the one used
    PeakSummary summary;
    AnalysisMethod method;
    RecordCheck record;            ///< what the digests kept with it say of it
    std::vector<PeaksNote> notes;  ///< in the order they were found
    bool failed = false;           ///< the evaluation cannot give what was asked (a note says why)
};

/// Evaluates the opened measurement `m` with the samples file beside it, as the Peaks window
/// evaluates the measurement in hand (a PeaksSession): by the method chooseMethod gives, on the
/// converter range of its signal axis, on its values as the file holds them, with unreadable
/// [Data] lines as missing points (their cycles flagged "gap"). Notes, in this order: problems of
/// the samples file by line, an unbound record or each section changed outside the program since
/// its digests were kept, a method not the file's own, windows beyond the cycle, unreadable
/// lines, standards that give no calibration. `failed` when a window holds no point, the
/// standards give no calibration, or a section was changed outside the program (its results are
/// not the ones its history accounts for). Throws the samples file's IoError when it could not be read.
MeasurementPeaks evaluatePeaks(const OpenedMeasurement& m, const MethodChoice& choice);

}  // namespace quendra
