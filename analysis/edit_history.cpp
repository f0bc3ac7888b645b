#include "analysis/edit_history.h"

#include "analysis/iso_time.h"

#include <QCryptographicHash>
#include <QStringList>

#include <pwd.h>
#include <unistd.h>

#include <array>

namespace quendra {

namespace {

QString lineField(QString text) { return text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' '); }

}  // namespace

QString editRecordLine(const EditRecord& r) {
    return QStringList{isoTimeWithOffset(r.time), lineField(r.operatorName), lineField(r.what), lineField(r.oldValue),
                       lineField(r.newValue)}
        .join(u'\t');
}

std::optional<EditRecord> parseEditRecordLine(const QString& line) {
    const QStringList f = line.split(u'\t');
    if (f.size() != 5 && f.size() != 6) return std::nullopt;
    const QDateTime time = QDateTime::fromString(f[0], Qt::ISODate);
    if (!time.isValid()) return std::nullopt;
    return EditRecord{time, f[1], f[2], f[3], f[4]};
}

namespace {

/// The check value of a record's five fields after `previousLine`.
QString historySeal(const QString& previousLine, const QString& fields) {
    const QByteArray bytes = (previousLine + u'\n' + fields).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16));
}

}  // namespace

QString sealedRecordLine(const EditRecord& record, const QString& previousLine) {
    const QString fields = editRecordLine(record);
    return fields + u'\t' + historySeal(previousLine, fields);
}

std::optional<qsizetype> firstAlteredHistoryLine(const QStringList& history) {
    for (qsizetype i = 0; i < history.size(); ++i) {
        const QString& line = history[i];
        const qsizetype tab = line.lastIndexOf(u'\t');
        const QString fields = line.left(tab);
        const bool sealed = line.count(u'\t') == 5 && parseEditRecordLine(line) &&
                            line.mid(tab + 1) == historySeal(i > 0 ? history[i - 1] : QString(), fields);
        if (!sealed) return i;
    }
    return std::nullopt;
}

QString editRecordText(const EditRecord& r) {
    return readableTimeWithOffset(r.time) + QStringLiteral("  ") + r.operatorName + QStringLiteral("  ") + r.what +
           QStringLiteral(": ") + r.oldValue + QStringLiteral(" → ") + r.newValue;
}

QString historyLineText(const QString& line) {
    const std::optional<EditRecord> record = parseEditRecordLine(line);
    return record ? editRecordText(*record) : QStringLiteral("Unreadable: ") + line;
}

QString alteredHistoryNote(qsizetype index) {
    return QStringLiteral("Changed outside the program from record %1 on (it does not match its check value):")
        .arg(index + 1);
}

QString operatorName(const QString& configured) {
    if (!configured.trimmed().isEmpty()) return configured.trimmed();
    // The account the program runs as, from the system's user database: a service or a cron job
    // that starts the program without USER or LOGNAME still has one.
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        found->pw_name[0] != '\0')
        return QString::fromLocal8Bit(found->pw_name);
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString name = qEnvironmentVariable(variable).trimmed();
        if (!name.isEmpty()) return name;
    }
    return QStringLiteral("unknown");
}

}  // namespace quendra
