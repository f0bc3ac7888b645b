#include "points_csv.h"

#include "base/csv_field.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "measurement/point_gaps.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace quendra {

std::string encodePointsCsv(std::span<const double> times, std::span<const double> values, const QString& unitName) {
    const std::size_t count = std::min(times.size(), values.size());
    // Quoted only: the unit is one of the program's own names, never a formula.
    std::string out = "time_s," + quotedCsvField((QStringLiteral("potential_") + unitName).toStdString());
    out += "\r\n";
    out.reserve(out.size() + count * 24);
    for (std::size_t i = 0; i < count; ++i) {
        // A period so large that the times overflow ("Period=1e308") gives no time to write: a row
        // "inf" would read as a time all the same.
        if (!std::isfinite(times[i]))
            throw IoError(EINVAL,
                          QStringLiteral("point %1 has no finite time (the period is too large); no CSV written")
                              .arg(i + 1)
                              .toStdString());
        appendShortest(out, times[i]);
        out += ',';
        // A missing point keeps its row and its time; its value stays empty.
        if (!isMissing(values[i])) appendShortest(out, values[i]);
        out += "\r\n";
    }
    return out;
}

}  // namespace quendra
