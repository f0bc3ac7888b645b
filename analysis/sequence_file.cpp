#include "analysis/sequence_file.h"

#include "base/file_reading.h"

#include <algorithm>

namespace quendra {

std::string encodeSequenceFile(const SampleTable& table) {
    // Built afresh, so that nothing of one measurement (its rows, its edits) travels into a
    // sequence meant for the next ones.
    SampleTable sequence;
    sequence.unit = table.unit;
    sequence.method = table.method;
    sequence.sequence = table.sequence;
    return encodeSampleFile(sequence);
}

SampleTable readSequenceFile(const QString& path, std::vector<SampleFileProblem>* problems) {
    std::vector<SampleFileProblem> found;
    const SampleTable read = parseSampleFile(readFileLimited(path, kMaxSampleFileBytes), &found);
    // A measurement's samples file may serve as the sequence of the next: its history is no part
    // of the sequence, nor is what is wrong with it.
    std::erase_if(found, [](const SampleFileProblem& p) { return p.inHistory; });
    if (problems) problems->insert(problems->end(), found.begin(), found.end());
    SampleTable table;
    table.unit = read.unit;
    table.method = read.method;
    table.sequence = read.sequence;
    return table;
}

std::vector<FollowingRow> rowsFollowingSequence(const SampleTable& table, const std::vector<SequenceEntry>& next,
                                                std::int64_t cycles) {
    std::vector<FollowingRow> rows;
    cycles = std::min(cycles, kMaxSampleRows);
    for (std::int64_t k = 0; k < cycles; ++k) {
        const SampleRow now = sampleForCycle(table, k);
        const SampleRow given = sequenceSample(next, k);
        if (now == sequenceSample(table.sequence, k) && now != given) rows.push_back({k, given});
    }
    return rows;
}

}  // namespace quendra
