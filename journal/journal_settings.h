#pragma once

#include "journal/journal_format.h"

namespace quendra {

struct DataFileContents;

/// The journal's settings of a measurement whose data file would hold `contents` (its points
/// are left out: the journal keeps them itself), with the period in force (s).
JournalSettings journalSettingsOf(DataFileContents contents, double period);

}  // namespace quendra
