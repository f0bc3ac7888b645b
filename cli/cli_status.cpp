#include "cli_status.h"

#include <cstdio>

namespace quendra::cli {

void reportMessage(const QString& text) {
    std::fprintf(stderr, "quendra-cli: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void reportProblem(const QString& subject, const QString& reason) {
    reportMessage(subject + QStringLiteral(": ") + reason);
}

int usageError(const QString& text, const QString& command) {
    reportMessage(text);
    const QString help = command.isEmpty() ? QStringLiteral("quendra-cli --help")
                                           : QStringLiteral("quendra-cli ") + command + QStringLiteral(" --help");
    std::fprintf(stderr, "Try '%s' for more information.\n", help.toLocal8Bit().constData());
    return kUsageError;
}

}  // namespace quendra::cli
