// What an edit changed in a measurement's samples and method, as records of its edit history.
#pragma once

#include "analysis/edit_history.h"
#include "analysis/sample_table.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace quendra {

/// One record for each value that differs between two states of a measurement's samples, in this
/// order: the concentration unit ("Concentration unit"), the method key by key in the order it is
/// written ("Method: Calibration", the acceptance criteria included), the sequence line by line
/// ("Sequence line 2 replicates", "Sequence line 3 added", "Sequence line 1 removed") and the
/// rows cycle by cycle ("Cycle 4 type", "Cycle 4 exclusion": "counted" or "excluded: " and the
/// reason). A concentration is called nominal where the row is a QC check. A type is compared as
/// it counts (a standard without a type key is the same as one with it). Lines inserted into or
/// removed from the middle of the sequence are recorded as such, not as changes of every line
/// after them. The history itself, time and operator are left out.
std::vector<EditRecord> sampleTableChanges(const SampleTable& before, const SampleTable& after);

}  // namespace quendra
