/*
 * Keeps the latest point count, signal and end time and prints them when a timer fires, so storing
 * a point writes nothing itself. The timer needs a running event loop. start() comes first and
 * finish() last; interrupt() goes before any other message on the same terminal, and the next
 * redraw then begins a new line.
 */
#include "cli/progress_line.h"

#include <algorithm>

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
    // A log gets its first line only after a full interval.
    if (terminal_) show();
}

void ProgressLine::pointStored(std::int64_t count, const QString& signal) {
    points_ = count;
    signal_ = signal;
}

void ProgressLine::setEnd(double seconds) { endSeconds_ = seconds; }

void ProgressLine::interrupt() {
    if (!terminal_ || shownWidth_ == 0) return;
    std::fputc('\n', out_);
    std::fflush(out_);
    // Nothing stands on the new line, so the next show() must not pad.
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

namespace {

// Hours do not wrap into days: 90000000 ms gives 25:00:00.
QString clockText(std::int64_t ms) {
    const std::int64_t seconds = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

// With 174001 ms remaining, adding 999 gives 175000, shown as 0:02:55.
QString ProgressLine::text(std::int64_t elapsedMs, std::int64_t points, const QString& signal,
                           std::int64_t remainingMs) {
    QString line = QStringLiteral("%1  %2 points").arg(clockText(elapsedMs)).arg(points);
    if (!signal.isEmpty()) line += QStringLiteral("  last ") + signal;
    // Rounded up, so that the line never says 0:00:00 while the run still goes on.
    if (remainingMs >= 0) line += QStringLiteral("  ") + clockText(remainingMs + 999) + QStringLiteral(" left");
    return line;
}

void ProgressLine::show() {
    const std::int64_t elapsed = elapsed_.elapsed();
    // -1 leaves the time left out of the line; an overdue end is held at 0 so that it is not taken
    // for an unknown one.
    const std::int64_t remaining =
        endSeconds_ < 0 ? -1 : std::max<std::int64_t>(0, static_cast<std::int64_t>(endSeconds_ * 1000.0) - elapsed);
    const QString line = text(elapsed, points_, signal_, remaining);
    const QByteArray bytes = line.toLocal8Bit();
    if (terminal_) {
        // Blanks over what a longer line before left standing.
        const int pad = std::max(0, shownWidth_ - static_cast<int>(line.size()));
        // The width * takes pad: after 40 characters, a line of 34 is followed by 6 blanks.
        std::fprintf(out_, "\r%s%*s", bytes.constData(), pad, "");
        shownWidth_ = static_cast<int>(line.size());
    } else {
        std::fprintf(out_, "%s\n", bytes.constData());
    }
    std::fflush(out_);
}

}  // namespace quendra::cli
