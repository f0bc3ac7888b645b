#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quendra {

/// One change to a measurement's sequence, method or exclusions after its first point was stored.
/// The history is only ever added to.
struct EditRecord {
    QDateTime time;        ///< when, with its offset from UTC
    QString operatorName;  ///< who
    QString what;          ///< what changed, e.g. "Row 3 concentration"
    QString oldValue;
    QString newValue;

    bool operator==(const EditRecord&) const = default;
};

/// The record as one line of the samples file: time (ISO 8601 with offset), operator, what, old
/// and new value, separated by tabs. Tabs and line ends inside a field become blanks.
QString editRecordLine(const EditRecord& record);

/// Reads a line written by editRecordLine; nothing when it has not five fields or no valid time.
std::optional<EditRecord> parseEditRecordLine(const QString& line);

/// The record as the window and the report show it:
/// "2026-03-14 09:05:00 +01:00  Anna  Row 3 concentration: 1 → 2".
QString editRecordText(const EditRecord& record);

/// A line of the history as the window and the report show it: the record's text, or the line
/// itself after "Unreadable: " when it is not one (a line changed by hand).
QString historyLineText(const QString& line);

/// Who is editing: `configured` (the operator of the settings) when it is not blank, else the login
/// name of the account, else "unknown".
QString operatorName(const QString& configured);

}  // namespace quendra
