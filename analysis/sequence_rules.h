#pragma once

#include "analysis/sample_table.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quendra {

/// A QC check after every few samples, written into a sequence as lines of its own so that the
/// sequence file keeps it and a headless run follows it as any other line.
struct QcRule {
    std::int64_t every = 0;  ///< samples (lines of type unknown) between two checks; 0: no rule
    SequenceEntry check;     ///< the check: its name, nominal concentration, replicates, dilution

    bool operator==(const QcRule&) const = default;
};

/// The comment of a line a QC rule wrote: "QC rule: every 5 samples", then "; " and the check's
/// own comment when it has one.
QString qcRuleComment(const QcRule& rule);

/// True for a line a QC rule wrote (its comment begins "QC rule: every ").
bool writtenByQcRule(const SequenceEntry& line);

/// `sequence` under `rule`: the lines a rule wrote before are taken out, then a copy of the check
/// (of type QC check, with qcRuleComment) follows every `every`-th unknown line, and the last
/// unknown line when checks fell before it, so that every sample is bracketed by checks. A rule of
/// `every` 0 only takes the old rule's lines out. At most kMaxSampleRows lines.
std::vector<SequenceEntry> applyQcRule(std::vector<SequenceEntry> sequence, const QcRule& rule);

/// The rule whose lines `sequence` holds (the first such line gives the check), if any.
std::optional<QcRule> qcRuleOf(const std::vector<SequenceEntry>& sequence);

}  // namespace quendra
