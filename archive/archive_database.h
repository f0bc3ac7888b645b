#pragma once

#include "archive/archive_settings.h"

#include <QSqlDatabase>
#include <QString>

#include <stdexcept>

namespace quendra {

/// The archive could not be reached, or refused what was asked of it; the text says which
/// archive and why (the database's own words).
class ArchiveError : public std::runtime_error {
public:
    explicit ArchiveError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

/// One open connection to the archive, its schema created or brought up to date on opening.
/// Each object has a connection of its own (two objects may be two rigs of one lab).
class ArchiveDatabase {
public:
    /// The schema this program writes; an archive of an older one is upgraded when opened, one
    /// of a newer one is refused (an older program must not write into it).
    static constexpr int kSchemaVersion = 1;

    /// Opens the archive the settings name: throws ArchiveError when it cannot be reached.
    explicit ArchiveDatabase(const ArchiveSettings& settings);
    ~ArchiveDatabase();
    ArchiveDatabase(const ArchiveDatabase&) = delete;
    ArchiveDatabase& operator=(const ArchiveDatabase&) = delete;

    QSqlDatabase& db() { return db_; }
    bool isPostgreSQL() const { return postgres_; }
    const QString& description() const { return description_; }
    /// The schema version the archive holds.
    int schemaVersion();

    /// Runs `sql` (no result wanted); throws ArchiveError with the database's message.
    void exec(const QString& sql);

    /// A transaction that writes: on SQLite it takes the file's write lock at once, so that two
    /// programs writing one file wait for each other instead of both failing.
    void beginWriting();
    void commit();
    void rollback();

private:
    void createOrUpgradeSchema();

    QString connectionName_;
    QSqlDatabase db_;
    bool postgres_ = false;
    QString description_;
};

}  // namespace quendra
