/*
 * Carries process signals into the Qt event loop through a non-blocking pipe. The handler can
 * interrupt code at nearly any point, so emitting is left to readPipe(), which the notifier calls
 * from the loop. The pipe ends and the replaced handlers are file-wide because a C handler is
 * given no object; this state serves one StopSignals at a time.
 */
#include "cli/stop_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>

namespace quendra::cli {

namespace {

/// The write end of the pipe for the handler; -1 while no StopSignals exists.
volatile std::sig_atomic_t g_writeEnd = -1;
int g_readEnd = -1;

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[kStopSignals.size()];
bool g_installed[kStopSignals.size()] = {};
struct sigaction g_previousPipe;

extern "C" void onStopSignal(int signal) {
    // write() may change errno, and the interrupted code may be about to read it.
    const int saved = errno;
    const int fd = g_writeEnd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        // A full pipe already holds a stop request: this one may go.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    int ends[2];
    // Without a pipe no handler is installed, and g_readEnd stays -1, which makes the destructor
    // return early.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    g_readEnd = ends[0];
    g_writeEnd = ends[1];
    notifier_ = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::readPipe);

    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        struct sigaction current {};
        ::sigaction(kStopSignals[i], nullptr, &current);
        // Started under nohup, the program keeps running when its terminal goes away.
        if (kStopSignals[i] == SIGHUP && current.sa_handler == SIG_IGN) continue;
        g_installed[i] = ::sigaction(kStopSignals[i], &action, &g_previous[i]) == 0;
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &g_previousPipe);
}

StopSignals::~StopSignals() {
    if (g_readEnd < 0) return;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        if (g_installed[i]) ::sigaction(kStopSignals[i], &g_previous[i], nullptr);
        g_installed[i] = false;
    }
    ::sigaction(SIGPIPE, &g_previousPipe, nullptr);
    // The handlers are back in place by now, and the global is cleared before the close, so
    // onStopSignal() cannot write to a closed or reused descriptor. The notifier likewise goes
    // before the end it watches.
    const int writeEnd = g_writeEnd;
    g_writeEnd = -1;
    ::close(writeEnd);
    delete notifier_;
    ::close(g_readEnd);
    g_readEnd = -1;
}

void StopSignals::readPipe() {
    unsigned char bytes[16];
    ssize_t count = 0;
    // Drains the pipe until read() returns -1 for empty. SIGINT then SIGTERM waiting together
    // arrive as bytes 2 and 15 and give two received() signals.
    while ((count = ::read(g_readEnd, bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < count; ++i) emit received(bytes[i]);
}

}  // namespace quendra::cli
