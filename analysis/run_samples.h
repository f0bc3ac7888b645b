#pragma once

#include "analysis/sample_table.h"

#include <QString>

#include <cstdint>

namespace quendra {

/// What the operator presents during a run: "Now: <sample of cycle k>, next: <sample of cycle
/// k + 1>", each sample written as its name (or "unnamed") with its type, and "(pause before
/// it)" after the next one when its sequence line asks for a pause; "end of the sequence" for a
/// next cycle beyond both the sequence and the rows kept. Empty without a sequence.
/// `cycle` is 0-based.
QString runSamplesText(const SampleTable& table, std::int64_t cycle);

/// True when `cycle` (0-based) is the first cycle of a sequence line that asks for a pause
/// before it, so that the run pauses as that cycle begins.
bool pauseBeforeCycle(const std::vector<SequenceEntry>& sequence, std::int64_t cycle);

/// The cycle (0-based) the next point of a run falls in when `points` points are stored, `period`
/// seconds apart in cycles of `cycleTime` seconds: the cycle being measured.
std::int64_t cycleOfNextPoint(std::int64_t points, double period, double cycleTime);

}  // namespace quendra
