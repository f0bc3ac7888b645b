#include "points_csv.h"

#include "base/csv_field.h"
#include "base/numbers.h"
#include "measurement/point_gaps.h"

#include <algorithm>

namespace quendra {

std::string encodePointsCsv(std::span<const double> times, std::span<const double> values, const QString& unitName) {
    const std::size_t count = std::min(times.size(), values.size());
    // Quoted only: the unit is one of the program's own names, never a formula.
    std::string out = "time_s," + quotedCsvField((QStringLiteral("potential_") + unitName).toStdString());
    out += "\r\n";
    out.reserve(out.size() + count * 24);
    for (std::size_t i = 0; i < count; ++i) {
        appendShortest(out, times[i]);
        out += ',';
        // A missing point keeps its row and its time; its value stays empty.
        if (!isMissing(values[i])) appendShortest(out, values[i]);
        out += "\r\n";
    }
    return out;
}

}  // namespace quendra
