#include "help_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quendra {

QString helpFilePath(const QString& programDirectory) {
    const QString name = QStringLiteral("quendra.hlp");
    const QString beside = QDir(programDirectory).filePath(name);
    if (QFileInfo(beside).isFile()) return beside;
    const QString installed = QDir::cleanPath(programDirectory + QStringLiteral("/../share/quendra/") + name);
    if (QFileInfo(installed).isFile()) return installed;
    const QString system =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("quendra/") + name);
    return system.isEmpty() ? beside : system;
}

}  // namespace quendra
