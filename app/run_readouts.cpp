/*
 * Turns signals of the run and its session into texts in the graph panel, and remembers the last
 * live reading for callers that ask while paused. The status field is shared: gap and timeout
 * messages overwrite it, and the text for the current run state and zoom is put back afterwards.
 */
#include "app/run_readouts.h"

#include "app/graph_panel.h"
#include "measurement/run_control.h"
#include "measurement/stop_messages.h"
#include "session/measurement_session.h"

#include <QTimer>

#include <cmath>

namespace quendra {

RunReadouts::RunReadouts(GraphPanel& graph, const MeasurementSession& session, const GraphView& view, QObject* parent)
    : QObject(parent), graph_(graph), session_(session), view_(view) {
    gapStatusTimer_ = new QTimer(this);
    gapStatusTimer_->setObjectName(QStringLiteral("GapStatusTimer"));
    gapStatusTimer_->setSingleShot(true);
    gapStatusTimer_->setInterval(10000);
    const MeasurementRun& run = session.run();
    connect(&run, &MeasurementRun::pointShown, this,
            [this](const QString& time, const QString& signal, const QString& number) {
                graph_.setTimeReadout(time);
                graph_.setSignalReadout(signal);
                graph_.setPointReadout(number);
            });
    connect(&run, &MeasurementRun::valvesApplied, this, [this](std::uint16_t mask) { graph_.showValveMask(mask); });
    // A start or a pause begins without a live reading.
    connect(&session, &MeasurementSession::stateChanged, this, [this] { livePotential_.reset(); });
    // A reading that is not finite still shows its text but empties the stored value.
    connect(&run, &MeasurementRun::livePotential, this, [this](double volts, const QString& text) {
        // Without a reading the zero-line command has no live value to take.
        livePotential_ = std::isfinite(volts) ? std::optional<double>(volts) : std::nullopt;
        graph_.setSignalReadout(text);
    });
    connect(&run, &MeasurementRun::clockNotCounting, this, [this] { graph_.setPointReadout(tr("No clock")); });
    connect(&session, &MeasurementSession::gapStored, this, [this](double firstTime, qint64 count) {
        // The gap's length is the missing points times the period: 4 points at 0.5 s give 2 s.
        // Another gap within the 10 s restarts the timer, so the newest message gets its full
        // time.
        graph_.setStatus(gapStatusText(static_cast<double>(count) * session_.record().Period, firstTime));
        gapStatusTimer_->start();
    });
    connect(gapStatusTimer_, &QTimer::timeout, this, [this] {
        // After a stop the field is left as it stands.
        if (session_.state() != kStopped) graph_.setStatus(runStatus());
    });
    // A count of zero brings the normal status back.
    connect(&run, &MeasurementRun::converterTimeouts, this,
            [this](int count) { graph_.setStatus(count > 0 ? tr("Converter timeout") : runStatus()); });
}

std::optional<double> RunReadouts::livePotential() const {
    // The state is checked here too, so a reading that arrives after the pause has ended is not
    // handed out.
    return session_.state() == kPaused ? livePotential_ : std::nullopt;
}

void RunReadouts::clear() {
    graph_.setStatus(QString());
    graph_.clearReadouts();
    if (view_.Zoomed) graph_.setStatus(tr("Zoom"));
    // Otherwise a gap message of the ended run could time out during a run started within 10 s and
    // overwrite its status.
    gapStatusTimer_->stop();
}

QString RunReadouts::runStatus() const { return runPattern(session_.state(), view_.Zoomed).status; }

}  // namespace quendra
