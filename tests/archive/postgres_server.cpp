/*
 * Starts a private PostgreSQL server in the constructor and stops it in the destructor. The steps
 * build on each other: find the programs, check the folder, choose the user, run initdb, then
 * pg_ctl start. A step that fails puts its reason into whyNot_ and returns with running_ still
 * false; nothing is thrown. run() reads asOtherUser_ and user_, so both must be set before its
 * first call.
 */
#include "tests/archive/postgres_server.h"

#include <QDir>
#include <QProcess>

#include <pwd.h>
#include <unistd.h>

namespace quendra::test {
namespace {

/// The newest PostgreSQL's programs (Debian keeps them in /usr/lib/postgresql/<version>/bin).
QString postgresBin() {
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, since as text "10" would come before "9.6". A folder whose name is no
    // number counts as 0 and is tried last.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
    for (auto v = versions.rbegin(); v != versions.rend(); ++v) {
        const QString bin = lib.filePath(*v + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb"))) return bin;
    }
    return {};
}

}  // namespace

PostgresServer::PostgresServer() {
    bin_ = postgresBin();
    if (bin_.isEmpty()) {
        whyNot_ = QStringLiteral("PostgreSQL's server programs are not installed (postgresql)");
        return;
    }
    if (!dir_.isValid()) {
        whyNot_ = QStringLiteral("no temporary folder");
        return;
    }
    asOtherUser_ = ::geteuid() == 0;
    if (asOtherUser_) {
        user_ = QStringLiteral("nobody");
        const passwd* pw = ::getpwnam("nobody");
        if (!pw || ::chown(QFile::encodeName(dir_.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            whyNot_ = QStringLiteral("the folder cannot be given to the user nobody");
            return;
        }
    } else {
        const passwd* pw = ::getpwuid(::geteuid());
        // Without root no user is switched, so this name is only the cluster's superuser for
        // initdb and the login in settings().
        user_ = pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("postgres");
    }
    const QString data = dir_.path() + QStringLiteral("/data");
    QString output;
    if (!run({bin_ + QStringLiteral("/initdb"), QStringLiteral("-D"), data, QStringLiteral("-U"), user_,
              QStringLiteral("--auth=trust"), QStringLiteral("--no-sync"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C")},
             &output)) {
        whyNot_ = QStringLiteral("initdb failed: ") + output;
        return;
    }
    const QString options = QStringLiteral("-k %1 -c listen_addresses= -F -c shared_buffers=16MB").arg(dir_.path());
    // -w waits until the server accepts connections. Its limit of 120 s lies below the 180 s in
    // run(), so pg_ctl can still report why it gave up.
    if (!run({bin_ + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-o"), options,
              QStringLiteral("-l"), dir_.path() + QStringLiteral("/server.log"), QStringLiteral("-w"),
              QStringLiteral("-t"), QStringLiteral("120"), QStringLiteral("start")},
             &output)) {
        whyNot_ = QStringLiteral("the server did not start: ") + output;
        return;
    }
    running_ = true;
}

PostgresServer::~PostgresServer() {
    // dir_ is removed only after this body, so the server has stopped before its files go. An
    // immediate stop skips the final checkpoint, as the data is thrown away.
    if (running_)
        run({bin_ + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), dir_.path() + QStringLiteral("/data"),
             QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
}

bool PostgresServer::run(const QStringList& command, QString* output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = command;
    QString program = arguments.takeFirst();
    if (asOtherUser_) {
        // Prepended back to front: "initdb -D x" becomes "runuser -u nobody -- initdb -D x". The
        // "--" keeps runuser from reading -D as its own option.
        arguments.prepend(program);
        arguments.prepend(QStringLiteral("--"));
        arguments.prepend(user_);
        arguments.prepend(QStringLiteral("-u"));
        program = QStringLiteral("runuser");
    }
    p.setWorkingDirectory(dir_.path());
    p.start(program, arguments);
    const bool done = p.waitForFinished(180000);
    if (output) *output = QString::fromLocal8Bit(p.readAll());
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

ArchiveSettings PostgresServer::settings() const {
    ArchiveSettings s;
    s.driver = ArchiveSettings::Driver::PostgreSQL;
    s.host = dir_.path();  // a folder: the server's Unix socket in it
    s.database = QStringLiteral("postgres");
    s.user = user_;
    return s;
}

}  // namespace quendra::test
