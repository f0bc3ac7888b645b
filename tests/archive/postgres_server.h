#pragma once

#include "archive/archive_settings.h"

#include <QString>
#include <QTemporaryDir>

namespace quendra::test {

/// A throw-away PostgreSQL server of the test's own: a cluster made with initdb in a temporary
/// folder, listening on a Unix socket there only (no network), stopped and removed at the end.
/// PostgreSQL refuses to run as root, so under root (CI) the server runs as the user "nobody".
class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    /// Whether the server runs; why not, when it does not.
    bool running() const { return running_; }
    const QString& whyNot() const { return whyNot_; }
    /// Archive settings that reach a database of this server.
    ArchiveSettings settings() const;

private:
    bool run(const QStringList& command, QString* output = nullptr);

    QTemporaryDir dir_;
    QString bin_;
    QString user_;
    bool asOtherUser_ = false;
    bool running_ = false;
    QString whyNot_;
};

}  // namespace quendra::test
