/*
 * Builds the text of the single question about unsaved journals. recoveryQuestion() returns an
 * empty text for no journals, adds the details of damageOf() for a lone damaged one, and gives a
 * short list with totals for several. Start texts and file names pass through shownInQuestion()
 * first, so that they can't break up or flood the question.
 */
#include "journal/recovery_question.h"

#include <QFileInfo>

namespace quendra {

namespace {

/// Lines of a question listing more measurements than fit a screen.
constexpr std::size_t kListedJournals = 10;

QString startOf(const LeftJournal& left) {
    if (!left.settings) return QStringLiteral("(start time unknown)");
    return shownInQuestion(left.settings->startText);
}

QString fileOf(const LeftJournal& left) { return shownInQuestion(QFileInfo(left.path).fileName(), 60); }

/// What the question tells of a damaged journal, one sentence each.
QString damageOf(const LeftJournal& left) {
    QString text = QStringLiteral("Its journal %1 is damaged: %2 bytes could not be read")
                       .arg(fileOf(left))
                       .arg(left.unreadableBytes);
    // With lostPoints at 0 the sentence tells just the bytes, as no number of missing points is
    // known.
    if (left.lostPoints > 0)
        text += QStringLiteral(", which held %1 points; they are missing in the graph").arg(left.lostPoints);
    text += u'.';
    if (!left.settings)
        text += QStringLiteral(
            " Its settings could not be read: the period follows the points' times, the other parameters in the window "
            "stay as they are.");
    text += QStringLiteral(" Answered Yes or No, the journal is kept as %1%2.")
                .arg(fileOf(left), QLatin1String(kDamagedJournalSuffix));
    return text;
}

}  // namespace

// The loop gathers up to one character more than maxLength, which tells a text that just fits from
// one that is too long: with a limit of 3, "abc" stays whole and "abcdef" becomes "abc…". The mark
// comes on top of the limit, and lengths count UTF-16 units. Characters left out don't count.
QString shownInQuestion(const QString& text, qsizetype maxLength) {
    QString shown;
    shown.reserve(std::min(text.size(), maxLength + 1));
    for (qsizetype i = 0; i < text.size() && shown.size() <= maxLength; ++i) {
        const QChar c = text[i];
        const QChar::Category category = c.category();
        if (category == QChar::Other_Format) continue;
        shown += category == QChar::Other_Control || category == QChar::Separator_Line ||
                         category == QChar::Separator_Paragraph
                     ? QChar(u' ')
                     : c;
    }
    if (shown.size() > maxLength) {
        shown.truncate(maxLength);
        // Never half of a surrogate pair at the cut.
        if (!shown.isEmpty() && shown.back().isHighSurrogate()) shown.chop(1);
        shown += QChar(0x2026);
    }
    return shown;
}

QString recoveryQuestion(const std::vector<LeftJournal>& offered) {
    if (offered.empty()) return {};
    if (offered.size() == 1) {
        const LeftJournal& left = offered.front();
        // The two wordings differ by "of", which would not read well before "(start time
        // unknown)".
        QString text = left.settings ? QStringLiteral("A measurement of %1 with %2 points was not saved. Recover it?")
                                           .arg(startOf(left))
                                           .arg(left.pointCount)
                                     : QStringLiteral("A measurement %1 with %2 points was not saved. Recover it?")
                                           .arg(startOf(left))
                                           .arg(left.pointCount);
        if (!left.intact()) text += QStringLiteral("\n\n") + damageOf(left);
        return text;
    }
    // The totals cover every offered journal, including those the list below leaves out.
    std::size_t points = 0, damaged = 0;
    for (const LeftJournal& left : offered) {
        points += left.pointCount;
        if (!left.intact()) ++damaged;
    }
    QString text =
        QStringLiteral("%1 measurements were not saved, %2 points in all:\n").arg(offered.size()).arg(points);
    // Newest first: the newest is the one Yes recovers.
    for (std::size_t k = 0; k < offered.size() && k < kListedJournals; ++k) {
        const LeftJournal& left = offered[offered.size() - 1 - k];
        text += QStringLiteral("\n%1, %2 points, %3").arg(startOf(left)).arg(left.pointCount).arg(fileOf(left));
        if (!left.intact()) text += QStringLiteral(", damaged");
    }
    if (offered.size() > kListedJournals) text += QStringLiteral("\nand %1 more").arg(offered.size() - kListedJournals);
    text += QStringLiteral("\n\nRecover the newest? The others wait for the next start. No deletes them all");
    // No exception is mentioned when nothing is damaged; one journal and several need different
    // wording.
    if (damaged == 1)
        text += QStringLiteral(", except the damaged journal, which is kept as *.qjl%1")
                    .arg(QLatin1String(kDamagedJournalSuffix));
    if (damaged > 1)
        text += QStringLiteral(", except the %1 damaged journals, which are kept as *.qjl%2")
                    .arg(damaged)
                    .arg(QLatin1String(kDamagedJournalSuffix));
    text += u'.';
    return text;
}

}  // namespace quendra
