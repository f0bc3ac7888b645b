#pragma once

#include "journal/journal_store.h"

#include <QString>

#include <vector>

namespace quendra {

/// `text` fit to be shown inside a sentence of a question: line breaks and other control
/// characters become blanks, invisible formatting characters (direction marks and overrides
/// included) are left out, and past `maxLength` characters it is cut with "…".
QString shownInQuestion(const QString& text, qsizetype maxLength = 40);

/// The one question that offers the measurements of `offered` (left journals with unsaved points,
/// oldest first) for recovery. Yes recovers the newest, No gives them all up (damaged journals are
/// kept aside), any other answer leaves them for the next start. Meant to be shown as plain text.
QString recoveryQuestion(const std::vector<LeftJournal>& offered);

}  // namespace quendra
