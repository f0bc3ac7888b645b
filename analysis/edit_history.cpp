#include "analysis/edit_history.h"

#include "analysis/iso_time.h"

#include <QStringList>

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
    if (f.size() != 5) return std::nullopt;
    const QDateTime time = QDateTime::fromString(f[0], Qt::ISODate);
    if (!time.isValid()) return std::nullopt;
    return EditRecord{time, f[1], f[2], f[3], f[4]};
}

QString editRecordText(const EditRecord& r) {
    return readableTimeWithOffset(r.time) + QStringLiteral("  ") + r.operatorName + QStringLiteral("  ") + r.what +
           QStringLiteral(": ") + r.oldValue + QStringLiteral(" → ") + r.newValue;
}

QString historyLineText(const QString& line) {
    const std::optional<EditRecord> record = parseEditRecordLine(line);
    return record ? editRecordText(*record) : QStringLiteral("Unreadable: ") + line;
}

QString operatorName(const QString& configured) {
    if (!configured.trimmed().isEmpty()) return configured.trimmed();
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString name = qEnvironmentVariable(variable).trimmed();
        if (!name.isEmpty()) return name;
    }
    return QStringLiteral("unknown");
}

}  // namespace quendra
