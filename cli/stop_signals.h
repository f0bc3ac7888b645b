#pragma once

#include <QObject>

class QSocketNotifier;

namespace quendra::cli {

/// SIGINT, SIGTERM and SIGHUP as a Qt signal on the event loop, so that a measurement stopped
/// from outside still ends with its stop sequence and its file. The signal handler only writes
/// the signal's number into a pipe; a socket notifier reads it. SIGINT counts also where the
/// shell started the program with it ignored (a background job of a script), so that "kill -INT"
/// stops it; a SIGHUP ignored from the start (nohup) stays ignored. SIGPIPE is ignored while this
/// exists: a closed standard error must not end a measurement.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    /// Puts the handlers that were in place back.
    ~StopSignals() override;

signals:
    /// `signal` arrived (SIGINT, SIGTERM or SIGHUP).
    void received(int signal);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quendra::cli
