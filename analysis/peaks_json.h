#pragma once

#include "analysis/analysis_method.h"
#include "analysis/peak_evaluation.h"
#include "analysis/peak_summary.h"
#include "analysis/results_csv.h"

#include <QJsonObject>
#include <QString>

#include <span>

namespace quendra {

/// One evaluated measurement as a JSON object, for programs that read results rather than
/// tables: "file", "measured_at" (ISO 8601 with offset, null when unknown), "unit",
/// "quantity_unit", "analyst", "program_version"; "method" (its "name" as the laboratory gave it or null, "description"
/// in words, "version" and every key
/// of methodEntries, numbers as numbers and "none" or an automatic window as null);
/// "calibration" ("model", "weighting", "standards", "left_out", "valid", "coefficients" with
/// "intercept", "slope" and for the quadratic model "curvature", each {"value", "standard_error"}
/// in V or V s per concentration unit (per decade for the Nernstian slope), "r_squared",
/// "residual_sd", "acceptance" {"status", "reasons"}); "limits" ("available", "lod", "loq",
/// "blank_reads", "how", or "why" when not available; in the calibration's concentration unit);
/// "peaks", one object per cycle as the peak table has it; and "results", one object per sample
/// group as the results table has it (reasons and warnings as arrays). What cannot be measured
/// is null.
QJsonObject peaksJson(std::span<const PeakResult> results, const PeakSummary& summary, const AnalysisMethod& method,
                      const ResultsSource& source);

}  // namespace quendra
