/*
 * Reads the [Archive] section into ArchiveSettings and derives from it the SQLite path and the
 * text that names the archive in messages. Nothing is opened or checked here.
 */
#include "archive/archive_settings.h"

#include "base/ini_file.h"

#include <QStandardPaths>

namespace quendra {
namespace {
const QString kSection = QStringLiteral("Archive");
}  // namespace

ArchiveSettings readArchiveSettings(const IniFile& ini) {
    ArchiveSettings s;
    // Case and surrounding spaces don't matter. A text that matches none of the names below leaves
    // the struct's default, SQLite.
    const QString driver =
        ini.readString(kSection, QStringLiteral("Driver"), QStringLiteral("sqlite")).trimmed().toLower();
    if (driver == QStringLiteral("postgresql") || driver == QStringLiteral("postgres"))
        s.driver = ArchiveSettings::Driver::PostgreSQL;
    else if (driver == QStringLiteral("none"))
        s.driver = ArchiveSettings::Driver::None;
    s.file = ini.readString(kSection, QStringLiteral("File"), QString()).trimmed();
    s.service = ini.readString(kSection, QStringLiteral("Service"), QString()).trimmed();
    s.host = ini.readString(kSection, QStringLiteral("Host"), QString()).trimmed();
    // A missing or non-numeric port becomes 0, which stands for libpq's default.
    s.port = ini.readString(kSection, QStringLiteral("Port"), QString()).trimmed().toInt();
    s.database = ini.readString(kSection, QStringLiteral("Database"), QString()).trimmed();
    s.user = ini.readString(kSection, QStringLiteral("User"), QString()).trimmed();
    // Only the fact that a password was present is kept; its text does not enter the settings.
    s.passwordRefused = !ini.readString(kSection, QStringLiteral("Password"), QString()).isEmpty();
    return s;
}

QString archiveFilePath(const ArchiveSettings& settings) {
    if (!settings.file.isEmpty()) return settings.file;
    // The generic data folder carries no application name, so programs with different names find
    // the same file.
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data + QStringLiteral("/quendra/archive.sqlite");
}

QString describeArchive(const ArchiveSettings& settings) {
    switch (settings.driver) {
    case ArchiveSettings::Driver::None: return QStringLiteral("no archive");
    case ArchiveSettings::Driver::SQLite: return QStringLiteral("SQLite archive ") + archiveFilePath(settings);
    case ArchiveSettings::Driver::PostgreSQL:
        // A service takes precedence in the text: host, database and user are then left out.
        if (!settings.service.isEmpty()) return QStringLiteral("PostgreSQL archive service=") + settings.service;
        return QStringLiteral("PostgreSQL archive %1@%2/%3").arg(settings.user, settings.host, settings.database);
    }
    return {};
}

}  // namespace quendra
