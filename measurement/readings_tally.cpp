/*
 * Counts how many points were formed from each number of readings and derives minimum, median and
 * maximum from those counts on request. A summary parsed from text stands in while no point has
 * been counted. The first counted point discards it, so the two sources never mix.
 */
#include "measurement/readings_tally.h"

#include "base/numbers.h"

#include <QStringList>

namespace quendra {

QString readingsPerPointText(const ReadingsPerPoint& r) {
    return QStringLiteral("%1 %2 %3").arg(r.minimum).arg(r.median).arg(r.maximum);
}

std::optional<ReadingsPerPoint> parseReadingsPerPoint(const QString& text) {
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (words.size() != 3) return std::nullopt;
    long long n[3] = {};
    for (int i = 0; i < 3; ++i)
        if (!parseWholeNumber(words[i].toStdString(), n[i]) || n[i] < 1) return std::nullopt;
    if (n[0] > n[1] || n[1] > n[2]) return std::nullopt;
    return ReadingsPerPoint{n[0], n[1], n[2]};
}

void ReadingsTally::add(std::int64_t readings) {
    if (readings <= 0) return;
    read_.reset();
    ++points_[readings];
    ++count_;
}

void ReadingsTally::setFromText(const QString& text) {
    clear();
    read_ = parseReadingsPerPoint(text);
}

void ReadingsTally::clear() {
    points_.clear();
    count_ = 0;
    read_.reset();
}

std::optional<ReadingsPerPoint> ReadingsTally::summary() const {
    // Past this check the map has an entry, which begin() and rbegin() below rely on.
    if (count_ == 0) return read_;
    // Four points with 3, 3, 5 and 7 readings give rank 1; the entry for 3 covers ranks 0 and 1,
    // so the median is 3.
    const std::int64_t middle = (count_ - 1) / 2;  // 0-based rank of the (lower) median
    std::int64_t seen = 0;
    std::int64_t median = 0;
    for (const auto& [readings, points] : points_) {
        if (seen + points > middle) {
            median = readings;
            break;
        }
        seen += points;
    }
    return ReadingsPerPoint{points_.begin()->first, median, points_.rbegin()->first};
}

QString ReadingsTally::text() const {
    const std::optional<ReadingsPerPoint> s = summary();
    return s ? readingsPerPointText(*s) : QString();
}

}  // namespace quendra
