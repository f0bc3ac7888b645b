/*
 * Sends results to standard output as UTF-8 and messages to standard error in the locale's
 * encoding; reportProblem and usageError go through reportMessage, which like writeOut hands its
 * bytes to writeBytes.
 */
#include "cli_status.h"

#include <cstdio>

namespace quendra::cli {

void writeBytes(std::FILE* stream, std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stream); }

void writeOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    writeBytes(stdout, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void reportMessage(const QString& text) {
    const QByteArray bytes = (QStringLiteral("quendra-cli: ") + text + u'\n').toLocal8Bit();
    writeBytes(stderr, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // Pushes the message out at once, even if stderr has been given a buffer.
    std::fflush(stderr);
}

void reportProblem(const QString& subject, const QString& reason) {
    reportMessage(subject + QStringLiteral(": ") + reason);
}

int usageError(const QString& text, const QString& command) {
    reportMessage(text);
    // An empty command points to the general help; "info" gives "quendra-cli info --help".
    const QString help = command.isEmpty() ? QStringLiteral("quendra-cli --help")
                                           : QStringLiteral("quendra-cli ") + command + QStringLiteral(" --help");
    std::fprintf(stderr, "Try '%s' for more information.\n", help.toLocal8Bit().constData());
    return kUsageError;
}

}  // namespace quendra::cli
