#pragma once

#include "archive/westgard.h"

#include <QDate>

#include <optional>

namespace quendra {

class ArchiveDatabase;

/// The control chart of a QC material from the archive: its results ("qc" rows of that name, each
/// file's newest version) in the order measured, between the days given (inclusive), judged as
/// the settings say. The chart's unit and nominal are those of its newest result. Throws
/// ArchiveError.
QcChart archivedQcChart(ArchiveDatabase& archive, const QString& material, const QcChartSettings& settings,
                        std::optional<QDate> from = std::nullopt, std::optional<QDate> to = std::nullopt);

}  // namespace quendra
