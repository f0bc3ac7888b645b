#include "archive/archive_database.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace quendra {
namespace {

QAtomicInt connectionCount;

/// The tables of schema version 1. Types that both SQLite and PostgreSQL take; the key of each
/// table is made by the database (the two spell it differently).
QStringList schemaV1(bool postgres) {
    const QString key = postgres ? QStringLiteral("BIGSERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY");
    return {
        QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"),
        // A method is kept once however many measurements use it: its digest is over its keys.
        QStringLiteral("CREATE TABLE method (id %1, digest TEXT NOT NULL UNIQUE, name TEXT NOT NULL, "
                       "version TEXT NOT NULL, body TEXT NOT NULL)")
            .arg(key),
        // A version of a measurement file: a file changed outside the program is a new version.
        QStringLiteral("CREATE TABLE measurement (id %1, path TEXT NOT NULL, version INTEGER NOT NULL, "
                       "data_sha256 TEXT NOT NULL, samples_sha256 TEXT NOT NULL, measured_at TEXT, "
                       "measured_at_approximate INTEGER NOT NULL, rig TEXT NOT NULL, operator TEXT NOT NULL, "
                       "method_id BIGINT REFERENCES method(id), calibration TEXT NOT NULL, limits TEXT NOT NULL, "
                       "record_state TEXT NOT NULL, history_head TEXT NOT NULL, program_version TEXT NOT NULL, "
                       "recorded_at TEXT NOT NULL, UNIQUE (path, version))")
            .arg(key),
        QStringLiteral("CREATE TABLE sample_result (id %1, measurement_id BIGINT NOT NULL REFERENCES measurement(id) "
                       "ON DELETE CASCADE, position INTEGER NOT NULL, sample TEXT NOT NULL, type TEXT NOT NULL, "
                       "status TEXT NOT NULL, reported_value DOUBLE PRECISION, qualifier TEXT, unit TEXT NOT NULL, "
                       "nominal DOUBLE PRECISION, body TEXT NOT NULL)")
            .arg(key),
        QStringLiteral("CREATE INDEX sample_result_sample ON sample_result (sample)"),
        QStringLiteral("CREATE INDEX measurement_measured_at ON measurement (measured_at)"),
    };
}

}  // namespace

ArchiveDatabase::ArchiveDatabase(const ArchiveSettings& settings) : description_(describeArchive(settings)) {
    if (settings.driver == ArchiveSettings::Driver::None) throw ArchiveError(QStringLiteral("No archive is set up"));
    connectionName_ = QStringLiteral("quendra-archive-%1").arg(connectionCount.fetchAndAddRelaxed(1));
    postgres_ = settings.driver == ArchiveSettings::Driver::PostgreSQL;
    db_ = QSqlDatabase::addDatabase(postgres_ ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), connectionName_);
    if (!db_.isValid()) {
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw ArchiveError(description_ + QStringLiteral(": the database driver is not installed (") +
                           (postgres_ ? QStringLiteral("libqt6sql6-psql") : QStringLiteral("libqt6sql6-sqlite")) +
                           u')');
    }
    if (postgres_) {
        if (!settings.service.isEmpty()) db_.setConnectOptions(QStringLiteral("service=") + settings.service);
        if (!settings.host.isEmpty()) db_.setHostName(settings.host);
        if (settings.port > 0) db_.setPort(settings.port);
        if (!settings.database.isEmpty()) db_.setDatabaseName(settings.database);
        if (!settings.user.isEmpty()) db_.setUserName(settings.user);
    } else {
        const QString file = archiveFilePath(settings);
        QDir().mkpath(QFileInfo(file).absolutePath());
        db_.setDatabaseName(file);
        // Two rigs' programs may write one file: a writer waits for the other's transaction.
        db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!db_.open()) {
        const QString why = db_.lastError().text();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw ArchiveError(description_ + QStringLiteral(" cannot be opened: ") + why);
    }
    if (!postgres_) exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    createOrUpgradeSchema();
}

ArchiveDatabase::~ArchiveDatabase() {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

void ArchiveDatabase::exec(const QString& sql) {
    QSqlQuery q(db_);
    if (!q.exec(sql)) throw ArchiveError(description_ + QStringLiteral(": ") + q.lastError().text());
}

void ArchiveDatabase::beginWriting() {
    if (postgres_) {
        if (!db_.transaction()) throw ArchiveError(description_ + QStringLiteral(": ") + db_.lastError().text());
    } else {
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

void ArchiveDatabase::commit() {
    if (postgres_) {
        if (!db_.commit()) throw ArchiveError(description_ + QStringLiteral(": ") + db_.lastError().text());
    } else {
        exec(QStringLiteral("COMMIT"));
    }
}

void ArchiveDatabase::rollback() {
    if (postgres_) {
        db_.rollback();
    } else {
        QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    }
}

int ArchiveDatabase::schemaVersion() {
    if (!db_.tables().contains(QStringLiteral("schema_version"))) return 0;
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !q.next()) return 0;
    return q.value(0).toInt();
}

void ArchiveDatabase::createOrUpgradeSchema() {
    const int found = schemaVersion();
    if (found > kSchemaVersion)
        throw ArchiveError(description_ +
                           QStringLiteral(" was made by a newer Quendra (schema %1; this one writes %2): update "
                                          "Quendra before writing to it")
                               .arg(found)
                               .arg(kSchemaVersion));
    if (found == kSchemaVersion) return;
    // Each step brings the schema from one version to the next, in one transaction, so that an
    // archive is never left between two versions.
    beginWriting();
    try {
        // Another program may have made it while this one waited for the write lock.
        if (schemaVersion() == kSchemaVersion) {
            commit();
            return;
        }
        if (found < 1) {
            for (const QString& sql : schemaV1(postgres_)) exec(sql);
            exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (1)"));
        }
        commit();
    } catch (...) {
        rollback();
        // Another program may have made the schema at the same moment: what it made counts.
        if (schemaVersion() == kSchemaVersion) return;
        throw;
    }
}

}  // namespace quendra
