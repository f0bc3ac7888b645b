#pragma once

#include "journal/journal_format.h"

#include <optional>
#include <string>

namespace quendra {

struct DataFileContents;

/// The journal's settings of a measurement whose data file would hold `contents` (its points
/// are left out: the journal keeps them itself), with the period in force (s), and whose samples
/// file would hold `samples` (none: it has no samples).
JournalSettings journalSettingsOf(DataFileContents contents, double period,
                                  const std::optional<std::string>& samples = std::nullopt);

}  // namespace quendra
