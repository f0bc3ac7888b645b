#pragma once

#include "analysis/analysis_method.h"
#include "analysis/opened_measurement.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

namespace quendra {

/// Makes `method` the method of the opened measurement `m` and saves it in its samples file, as
/// the Peaks window saves an edit of the method: each key that changes is a record of the edit
/// history (by `editor`, timed by `clock`, the computer's local time when none), a section found
/// changed outside the program is recorded too, and the file gets new digests. Nothing is written
/// when the file keeps that method already. Returns the records added. Throws IoError when the
/// samples file cannot be read or written.
std::int64_t saveMethodInto(const OpenedMeasurement& m, const AnalysisMethod& method, const QString& editor,
                            std::function<QDateTime()> clock = {});

}  // namespace quendra
