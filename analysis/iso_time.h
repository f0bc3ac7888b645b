#pragma once

#include <QDateTime>
#include <QString>

namespace quendra {

/// A time as ISO 8601 with its offset from UTC, "2026-03-14T09:05:00+01:00" ("+00:00" for UTC,
/// never "Z"), with milliseconds when asked ("2026-03-14T09:05:00.250+01:00"); empty when invalid.
QString isoTimeWithOffset(const QDateTime& time, bool milliseconds = false);

/// The time of a measurement's start text, as Run writes it (the system locale's short date and
/// long time), as ISO 8601, or in a usual numeric format ("15.12.2026 09:30:00"); local time where
/// the text names no zone. Invalid when it is none of these.
QDateTime startTextTime(const QString& startText);

/// The same for people: "2026-03-14 09:05:00 +01:00".
QString readableTimeWithOffset(const QDateTime& time);

}  // namespace quendra
