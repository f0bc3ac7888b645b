#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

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

/// Reads a line written by editRecordLine or sealedRecordLine; nothing when it has not five fields
/// (six with the check value) or no valid time.
std::optional<EditRecord> parseEditRecordLine(const QString& line);

/// The record as it is appended to a history whose last line is `previousLine` (empty for the
/// first): editRecordLine and a check value as a sixth field, 16 hexadecimal digits of the SHA-256
/// of the previous line and the record's five fields. Each line is so tied to all before it: a
/// line changed, inserted or removed by hand shows in it and every later one (removing only the
/// last lines does not show). It makes a change visible, not impossible.
QString sealedRecordLine(const EditRecord& record, const QString& previousLine);

/// Index of the first line of `history` that is not as the program wrote it: no record, no check
/// value, or one that does not match the lines before it. None when the whole history is intact.
std::optional<qsizetype> firstAlteredHistoryLine(const QStringList& history);

/// The record as the window and the report show it:
/// "2026-03-14 09:05:00 +01:00  Anna  Row 3 concentration: 1 → 2".
QString editRecordText(const EditRecord& record);

/// A line of the history as the window and the report show it: the record's text, or the line
/// itself after "Unreadable: " when it is not one (a line changed by hand).
QString historyLineText(const QString& line);

/// "Changed outside the program from record 3 on (it does not match its check value):", for
/// the 0-based line `index`.
QString alteredHistoryNote(qsizetype index);

/// Who is editing: `configured` (the operator of the settings) when it is not blank, else the name
/// of the account the program runs as (from the system's user database, else USER, LOGNAME or
/// USERNAME), else "unknown".
QString operatorName(const QString& configured);

}  // namespace quendra
