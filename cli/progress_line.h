#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <cstdio>

namespace quendra::cli {

/// The progress of a measurement on standard error: the time since its start, the points stored
/// and the last value as the window shows it, and the time left where the run's end is known. On a
/// terminal one line, redrawn in place twice a second; otherwise (a log file, a pipe) a line of its
/// own every 10 s.
class ProgressLine : public QObject {
    Q_OBJECT
public:
    /// `terminal`: `out` is a terminal.
    ProgressLine(std::FILE* out, bool terminal, QObject* parent = nullptr);

    /// Starts the clock and the updates.
    void start();
    /// A point was stored: `count` points so far, the last one's signal as shown (with its unit).
    void pointStored(std::int64_t count, const QString& signal);
    /// The run ends after `seconds` of measurement: the line tells the time left.
    void setEnd(double seconds);
    /// Ends a line drawn in place, so that a message can follow on a line of its own.
    void interrupt();
    /// Shows the last state and ends the line; nothing more is written.
    void finish();

    /// The text of one progress line: "0:01:05  650 points  last 12.345 mV", with
    /// "  0:02:55 left" where `remainingMs` is not negative.
    static QString text(std::int64_t elapsedMs, std::int64_t points, const QString& signal,
                        std::int64_t remainingMs = -1);

private:
    void show();

    std::FILE* out_;
    bool terminal_;
    QElapsedTimer elapsed_;
    QTimer timer_;
    std::int64_t points_ = 0;
    QString signal_;
    double endSeconds_ = -1.0;
    int shownWidth_ = 0;
    bool finished_ = false;
};

}  // namespace quendra::cli
