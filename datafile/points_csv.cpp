#include "points_csv.h"

#include "base/numbers.h"
#include "measurement/point_gaps.h"

#include <algorithm>

namespace quendra {
namespace {

/// A header field, quoted when it holds a comma, a quote or a line break.
std::string csvField(const QString& text) {
    const std::string raw = text.toStdString();
    if (raw.find_first_of(",\"\r\n") == std::string::npos) return raw;
    std::string quoted = "\"";
    for (char c : raw) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

std::string encodePointsCsv(std::span<const double> times, std::span<const double> values, const QString& unitName) {
    const std::size_t count = std::min(times.size(), values.size());
    std::string out = csvField(QStringLiteral("time_s")) + ',' + csvField(QStringLiteral("potential_") + unitName);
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
