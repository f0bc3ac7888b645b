#pragma once

#include "analysis/sample_table.h"

#include <QString>

#include <string>
#include <vector>

namespace quendra {

/// Suffix of a sequence file: a sequence kept apart from any measurement, so that a laboratory
/// runs the same calibration sequence every day. Its own suffix keeps it apart from the samples
/// file of a measurement (FILE.qnd.samples), which is found by the data file's name.
inline const QString kSequenceFileSuffix = QStringLiteral("qseq");

/// The text of a sequence file: the samples file format (encodeSampleFile) holding the unit, the
/// method the sequence is evaluated by and the sequence, without the rows or anything else that
/// belongs to one measurement. `quendra-cli run --samples` reads it.
std::string encodeSequenceFile(const SampleTable& table);

/// Reads a sequence file: the unit, the method when it holds one, the sequence; rows and an edit
/// history in it (a measurement's samples file read as a sequence) are passed over. What cannot be
/// used goes to `problems` (see parseSampleFile), but for problems of the history. Throws IoError
/// (without the path) when the file cannot be read: missing, not a file, over kMaxSampleFileBytes.
SampleTable readSequenceFile(const QString& path, std::vector<SampleFileProblem>* problems);

/// Rows of `table` (cycles below `cycles`) still holding what its sequence gave them, so that
/// they follow a new sequence; rows typed or edited after the run keep what they hold. Each with
/// the sample `next` gives its cycle, when that differs.
struct FollowingRow {
    std::int64_t cycle = 0;
    SampleRow sample;
};
std::vector<FollowingRow> rowsFollowingSequence(const SampleTable& table, const std::vector<SequenceEntry>& next,
                                                std::int64_t cycles);

}  // namespace quendra
