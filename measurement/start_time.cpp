#include "measurement/start_time.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <cstdlib>

namespace quendra {

namespace {

QString offsetText(int seconds) {
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(QChar(seconds < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QChar(u'0'))
        .arg(minutes % 60, 2, 10, QChar(u'0'));
}

/// The text without its zone abbreviation ("1/5/27 2:57:00 AM IST" gives "1/5/27 2:57:00 AM",
/// "2027/1/5 CST 13:44:38" gives "2027/1/5 13:44:38"); UTC and GMT stay, as they name one
/// offset. Empty when the text holds no other abbreviation.
QString withoutZoneAbbreviation(const QString& text) {
    static const QRegularExpression zone(QStringLiteral("\\s*\\b([A-Z]{3,5})\\b"));
    const QRegularExpressionMatch match = zone.match(text);
    if (!match.hasMatch()) return {};
    const QString word = match.captured(1);
    if (word == u"UTC" || word == u"GMT") return {};
    QString rest = text;
    return rest.replace(match.capturedStart(), match.capturedLength(), QString()).simplified();
}

/// A time format without its zone ("h:mm:ss AP t" gives "h:mm:ss AP", "t HH:mm:ss" "HH:mm:ss").
QString withoutZone(QString format) {
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    return format.replace(zone, QStringLiteral(" ")).trimmed();
}

QDateTime readStartText(const QString& text, bool zoneLeftOut) {
    // Files travel between computers: the system's own formats first, then the C locale's, then ISO.
    for (const QLocale& locale : {QLocale(), QLocale::c()})
        for (const QLocale::FormatType timeFormat : {QLocale::LongFormat, QLocale::ShortFormat}) {
            QString timePart = locale.timeFormat(timeFormat);
            if (zoneLeftOut) timePart = withoutZone(timePart);
            const QString format = locale.dateFormat(QLocale::ShortFormat) + u' ' + timePart;
            QDateTime t = locale.toDateTime(text, format);
            // A two-digit year reads as 19xx; no measurement was made before the program existed.
            if (t.isValid() && t.date().year() < 2000) t = t.addYears(100);
            if (t.isValid()) return t;
        }
    QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid()) return iso;
    // Files written on computers set to other formats: the usual numeric ones.
    for (const char* format : {"dd.MM.yyyy HH:mm:ss", "d.M.yyyy H:mm:ss", "yyyy-MM-dd HH:mm:ss", "dd/MM/yyyy HH:mm:ss",
                               "M/d/yyyy h:mm:ss AP"}) {
        const QDateTime t = QDateTime::fromString(text, QString::fromLatin1(format));
        if (t.isValid()) return t;
    }
    return {};
}

/// The moment as written: ISO 8601 that names its offset (or Z); invalid otherwise.
QDateTime momentTime(const QString& moment) {
    const QString text = moment.trimmed();
    static const QRegularExpression withOffset(QStringLiteral("T.*(Z|[+-]\\d\\d:?\\d\\d)$"));
    if (!withOffset.match(text).hasMatch()) return {};
    return QDateTime::fromString(text, Qt::ISODate);
}

}  // namespace

QString isoTimeWithOffset(const QDateTime& time, bool milliseconds) {
    if (!time.isValid()) return {};
    const int offset = time.offsetFromUtc();
    return time.toOffsetFromUtc(offset).toString(milliseconds ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")
                                                              : QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           offsetText(offset);
}

QString readableTimeWithOffset(const QDateTime& time) {
    // The ISO form with a blank for the "T" and before the offset.
    QString text = isoTimeWithOffset(time);
    if (text.isEmpty()) return text;
    text[10] = u' ';
    return text.insert(text.size() - 6, u' ');
}

StartStamp startNow() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    return {locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat),
            isoTimeWithOffset(now)};
}

QDateTime startTextTime(const QString& startText) {
    const QString text = startText.trimmed();
    const QString unzoned = withoutZoneAbbreviation(text);
    // Never an offset guessed from an abbreviation: the time alone, local.
    if (!unzoned.isEmpty()) return readStartText(unzoned, true);
    return readStartText(text, false);
}

MeasurementStart measurementStart(const QString& moment, const QString& text) {
    if (const QDateTime exact = momentTime(moment); exact.isValid()) return {exact, false};
    return {startTextTime(text), true};
}

QString startShown(const QString& moment, const QString& text) {
    const QDateTime exact = momentTime(moment);
    return exact.isValid() ? readableTimeWithOffset(exact) : text;
}

}  // namespace quendra
