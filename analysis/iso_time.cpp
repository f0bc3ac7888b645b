#include "analysis/iso_time.h"

#include <QLocale>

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

QString withOffset(const QDateTime& time, const QString& format, const QString& beforeOffset) {
    if (!time.isValid()) return {};
    const int offset = time.offsetFromUtc();
    return time.toOffsetFromUtc(offset).toString(format) + beforeOffset + offsetText(offset);
}

}  // namespace

QDateTime startTextTime(const QString& startText) {
    const QString text = startText.trimmed();
    // Files travel between computers: the system's own formats first, then the C locale's, then ISO.
    for (const QLocale& locale : {QLocale(), QLocale::c()})
        for (const QLocale::FormatType timeFormat : {QLocale::LongFormat, QLocale::ShortFormat}) {
            const QString format = locale.dateFormat(QLocale::ShortFormat) + u' ' + locale.timeFormat(timeFormat);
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

QString isoTimeWithOffset(const QDateTime& time, bool milliseconds) {
    return withOffset(time,
                      milliseconds ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz") : QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                      QString());
}

QString readableTimeWithOffset(const QDateTime& time) {
    return withOffset(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral(" "));
}

}  // namespace quendra
