// The samples file kept beside a data file: any bytes are read without a fault into a table
// within its limits, and a table read, written and read again comes back the same, its method too,
// and is written again as the same bytes.

#include "analysis/sample_table.h"
#include "fuzz/fuzz_check.h"

#include <cmath>

using namespace quendra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SampleTable table = parseSampleFile(fuzz::bytesOf(data, size));
    FUZZ_CHECK(static_cast<std::int64_t>(table.rows.size()) <= kMaxSampleRows);
    FUZZ_CHECK(static_cast<std::int64_t>(table.sequence.size()) <= kMaxSampleRows);
    for (const SequenceEntry& e : table.sequence) {
        FUZZ_CHECK(e.replicates >= 1 && e.replicates <= kMaxReplicates);
        if (e.concentration) FUZZ_CHECK(std::isfinite(*e.concentration));
    }
    for (const SampleRow& r : table.rows)
        if (r.concentration) FUZZ_CHECK(std::isfinite(*r.concentration));

    const SampleTable again = parseSampleFile(encodeSampleFile(table));
    FUZZ_CHECK(again.unit == table.unit);
    FUZZ_CHECK(again.sequence == table.sequence);
    FUZZ_CHECK(again.rows == table.rows);
    FUZZ_CHECK(again.method == table.method);
    FUZZ_CHECK(again.history == table.history);
    // Every line written reads back as itself: written again, the file is the same bytes.
    FUZZ_CHECK(encodeSampleFile(again) == encodeSampleFile(table));
    return 0;
}
