#include "base/logging.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace quendra {

namespace {

std::atomic<OtherMessages> g_others{OtherMessages::All};

bool isQuendraCategory(const char* category) { return category && std::strncmp(category, "quendra.", 8) == 0; }

// Called on whichever thread logs (the acquisition worker, the journal writer): one write per
// line, so that lines of two threads never interleave.
void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const bool serious = type == QtCriticalMsg || type == QtFatalMsg;
    if (!serious && !isQuendraCategory(context.category) &&
        g_others.load(std::memory_order_relaxed) == OtherMessages::CriticalOnly)
        return;
    const QByteArray line = qFormatLogMessage(type, context, text).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

void startLogging(OtherMessages others) {
    g_others.store(others, std::memory_order_relaxed);
    qSetMessagePattern(
        QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} %{if-category}%{category} %{endif}%{type}: %{message}"));
    qInstallMessageHandler(writeMessage);
}

namespace {
bool verboseLogs = false;
}  // namespace

bool verboseLogging() { return verboseLogs; }

void setVerboseLogging(bool verbose) {
    verboseLogs = verbose;
    QLoggingCategory::setFilterRules(verbose ? QStringLiteral("quendra.*=true") : QString());
}

QCommandLineOption verboseOption() {
    return QCommandLineOption(QStringLiteral("verbose"),
                              QStringLiteral("Log debug messages of every layer on standard error (see the help, "
                                             "\"Logging\")."));
}

}  // namespace quendra
