// The status fields of the main window as they follow a run.

#pragma once

#include "graph/graph_view.h"

#include <QObject>

#include <optional>

class QTimer;

namespace quendra {

class GraphPanel;
class MeasurementSession;

/// Shows the run's news in the graph panel's fields: the time, signal and number of each point,
/// the valves applied, the live reading while paused, a clock that does not count, converter
/// timeouts and, for 10 s, a gap ("GapStatusTimer"). A child of the main window.
class RunReadouts : public QObject {
    Q_OBJECT
public:
    /// The panel, the session and the graph's view must outlive it.
    RunReadouts(GraphPanel& graph, const MeasurementSession& session, const GraphView& view, QObject* parent);

    /// The live reading shown while paused (V); none without a reading, or when not paused.
    std::optional<double> livePotential() const;
    /// The run has ended: the fields are cleared ("Zoom" stays while zoomed).
    void clear();

private:
    /// The status field as the run state and the zoom say.
    QString runStatus() const;

    GraphPanel& graph_;
    const MeasurementSession& session_;
    const GraphView& view_;
    QTimer* gapStatusTimer_ = nullptr;
    std::optional<double> livePotential_;
};

}  // namespace quendra
