#pragma once

#include <QString>

namespace quendra {

class IniFile;

/// Where the lab's archive lives, from the settings' [Archive] section.
///
///  - "Driver": "sqlite" (the default: a file, nothing to set up), "postgresql" (one server the
///    lab's rigs and reviewers share) or "none" (no archive: the program works without one).
///  - SQLite: "File", the database file; empty: archive.sqlite in the user's data folder
///    ($XDG_DATA_HOME/quendra).
///  - PostgreSQL: "Service" (a service of the user's pg_service.conf) or "Host", "Port",
///    "Database" and "User". A password is never kept in the settings: libpq takes it from the
///    user's ~/.pgpass (or the service file), so the settings file holds no secret.
struct ArchiveSettings {
    enum class Driver { None, SQLite, PostgreSQL };
    Driver driver = Driver::SQLite;
    QString file;
    QString service;
    QString host;
    int port = 0;  ///< 0: libpq's default
    QString database;
    QString user;
    /// The settings held a "Password" key: it is not used, and the operator is told to move it
    /// to ~/.pgpass.
    bool passwordRefused = false;
};

ArchiveSettings readArchiveSettings(const IniFile& ini);

/// The SQLite file of the settings: their "File", or archive.sqlite in the user's data folder.
QString archiveFilePath(const ArchiveSettings& settings);

/// "SQLite archive /path" or "PostgreSQL archive service=lab" for messages.
QString describeArchive(const ArchiveSettings& settings);

}  // namespace quendra
