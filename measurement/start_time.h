#pragma once

#include <QDateTime>
#include <QString>

namespace quendra {

/// The start of a fresh run as it is kept: the text the data file has always carried ("Date
/// time", the system locale's short date and long time, for people) and the moment itself as
/// ISO 8601 with its offset from UTC ("Start"), which reads the same under every locale and zone.
struct StartStamp {
    QString text;
    QString moment;
};

/// The start stamp of a run started now.
StartStamp startNow();

/// A time as ISO 8601 with its offset from UTC, "2026-03-14T09:05:00+01:00" ("+00:00" for UTC,
/// never "Z"), with milliseconds when asked ("2026-03-14T09:05:00.250+01:00"); empty when invalid.
QString isoTimeWithOffset(const QDateTime& time, bool milliseconds = false);

/// The time of a measurement's start text, as Run writes it (the system locale's short date and
/// long time), as ISO 8601, or in a usual numeric format ("15.12.2026 09:30:00"). A zone
/// abbreviation other than UTC or GMT is left out (IST, CST and the like name several zones) and
/// the time read as local time, as it is where the text names no zone. Invalid when it is none of
/// these. A best effort: the text of another locale may read as another day.
QDateTime startTextTime(const QString& startText);

/// When a measurement started, as read from what its file or journal keeps.
struct MeasurementStart {
    QDateTime time;  ///< invalid when neither the moment nor the text can be read
    /// Read from the start text alone (a file of before the moment was kept, or one whose moment
    /// is not a time with an offset): it may be off by the zone or the day.
    bool approximate = false;
};

/// A time for people, with its offset from UTC: "2026-03-14 09:05:00 +01:00"; empty when invalid.
QString readableTimeWithOffset(const QDateTime& time);

/// The start as a report shows it: the moment for people ("2027-01-05 08:27:00 +05:30"), which
/// reads alike everywhere; an older file's start text as it stands.
QString startShown(const QString& moment, const QString& text);

/// The start of a measurement from its moment (preferred: ISO 8601 with an offset) and its text.
MeasurementStart measurementStart(const QString& moment, const QString& text);

}  // namespace quendra
