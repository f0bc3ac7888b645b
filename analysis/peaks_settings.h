#pragma once

#include "analysis/analysis_method.h"
#include "analysis/peak_evaluation.h"
#include "analysis/peak_summary.h"

#include <QString>

namespace quendra {

class IniFile;

/// Everything the Peaks window keeps in the settings file, section [Peaks].
struct PeaksSettings {
    EvaluationSettings evaluation;
    CalibrationSettings calibration;
    bool showMarks = false;  ///< mark each evaluated peak on the signal graph
    QString methodName;      ///< the laboratory's name for the method (AnalysisMethod::name)
    /// The concentration unit new measurements start with, kept with the method: the standards'
    /// numbers mean nothing without it.
    QString unit;

    /// The evaluation and calibration without the converter limits.
    AnalysisMethod method() const;
    /// Takes the evaluation and calibration of `method`, keeping the converter limits.
    void setMethod(const AnalysisMethod& method);

    bool operator==(const PeaksSettings&) const = default;
};

/// Reads section [Peaks]: the keys of methodEntries, the defaults of new measurements, their
/// "Concentration unit" (as typed), and "Peak marks" (1 or 0). A key that is missing or unreadable keeps its default
/// (and an unreadable one is named in `problems` when given). The converter limits are not kept: they follow the
/// measurement's signal axis.
PeaksSettings readPeaksSettings(const IniFile& file, QStringList* problems = nullptr);

/// Writes every key of section [Peaks]; throws SettingsWriteError when the file cannot be written.
void writePeaksSettings(IniFile& file, const PeaksSettings& settings);

}  // namespace quendra
