#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace quendra {

/// Converter readings behind the points of a run: the fewest, the median and the most any one
/// point was formed from. A technician tells from it whether the port is fast enough for the
/// period (a point of one or two readings is hardly averaged) and whether passes were lost.
struct ReadingsPerPoint {
    std::int64_t minimum = 0;
    std::int64_t median = 0;
    std::int64_t maximum = 0;
    bool operator==(const ReadingsPerPoint&) const = default;
};

/// "3 5 7": minimum, median and maximum, as the data file's "Readings per point" holds them.
QString readingsPerPointText(const ReadingsPerPoint& readings);
/// The three whole numbers of such a text (minimum <= median <= maximum, none below 1); none for
/// anything else.
std::optional<ReadingsPerPoint> parseReadingsPerPoint(const QString& text);

/// The readings of every point measured in a run, counted as the points come (missing points
/// have none and are not counted), or the summary a data file gave. Owner's thread only.
class ReadingsTally {
public:
    /// A point formed from `readings` converter readings (> 0; others are not counted).
    void add(std::int64_t readings);
    /// What a data file said ("Readings per point"); unreadable text leaves the tally empty.
    void setFromText(const QString& text);
    void clear();
    /// Minimum, median (the lower middle one of an even number of points) and maximum; none
    /// without a point.
    std::optional<ReadingsPerPoint> summary() const;
    /// readingsPerPointText of the summary; empty without one.
    QString text() const;

private:
    std::map<std::int64_t, std::int64_t> points_;  ///< readings -> points formed from that many
    std::int64_t count_ = 0;
    std::optional<ReadingsPerPoint> read_;
};

}  // namespace quendra
