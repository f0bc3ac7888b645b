#pragma once

#include "analysis/opened_measurement.h"

#include <QCommandLineOption>
#include <QString>

namespace quendra::cli {

/// The option that lets a command go on with a data file that was cut short.
QCommandLineOption acceptCutOption();

/// Opens the data file at `path` over the parameters of a first start (openMeasurement); IoError
/// when it cannot be read. A file cut short (its last line without a line end) is refused with
/// IoError unless `acceptCut`; then it is read without that line and a note on standard error
/// says so.
OpenedMeasurement openForCommand(const QString& path, bool acceptCut);

}  // namespace quendra::cli
