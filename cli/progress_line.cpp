/*
 * Shows how far a measurement has come, on a terminal or in a log. Stored points only update the
 * remembered state, and a timer draws it, so the output rate does not depend on the measuring
 * period. shownWidth_ remembers the line standing on the terminal, both to blank its remains and
 * to know whether a message needs a line end first.
 */
#include "cli/progress_line.h"

namespace quendra::cli {

namespace {
constexpr int kTerminalIntervalMs = 500;
constexpr int kLogIntervalMs = 10000;
}  // namespace

ProgressLine::ProgressLine(std::FILE* out, bool terminal, QObject* parent)
    : QObject(parent), out_(out), terminal_(terminal) {
    timer_.setInterval(terminal_ ? kTerminalIntervalMs : kLogIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &ProgressLine::show);
}

void ProgressLine::start() {
    elapsed_.start();
    timer_.start();
    // In a log the first line comes only after a full interval.
    if (terminal_) show();
}

void ProgressLine::pointStored(std::int64_t count, const QString& signal) {
    points_ = count;
    signal_ = signal;
}

void ProgressLine::interrupt() {
    // Width 0 means that no line is standing, so repeated calls add no empty lines.
    if (!terminal_ || shownWidth_ == 0) return;
    std::fputc('\n', out_);
    std::fflush(out_);
    shownWidth_ = 0;
}

void ProgressLine::finish() {
    if (finished_) return;
    finished_ = true;
    timer_.stop();
    if (terminal_) {
        show();
        std::fputc('\n', out_);
        std::fflush(out_);
    }
}

// Hours are not padded and may grow past 24: 3725999 ms is 3725 s and gives "1:02:05".
QString ProgressLine::text(std::int64_t elapsedMs, std::int64_t points, const QString& signal) {
    const std::int64_t seconds = elapsedMs / 1000;
    QString line = QStringLiteral("%1:%2:%3  %4 points")
                       .arg(seconds / 3600)
                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                       .arg(points);
    if (!signal.isEmpty()) line += QStringLiteral("  last ") + signal;
    return line;
}

void ProgressLine::show() {
    const QString line = text(elapsed_.elapsed(), points_, signal_);
    const QByteArray bytes = line.toLocal8Bit();
    // The carriage return redraws in place: after 40 characters a line of 36 is followed by 4
    // blanks. Widths count characters, not encoded bytes, since a unit sign may take several
    // bytes.
    if (terminal_) {
        // Blanks over what a longer line before left standing.
        const int pad = std::max(0, shownWidth_ - static_cast<int>(line.size()));
        std::fprintf(out_, "\r%s%*s", bytes.constData(), pad, "");
        shownWidth_ = static_cast<int>(line.size());
    } else {
        std::fprintf(out_, "%s\n", bytes.constData());
    }
    std::fflush(out_);
}

}  // namespace quendra::cli
