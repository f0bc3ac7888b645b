// The graphs of the main window as they show the measurement in hand: the signal graph and the
// valve graph drawn, redraws gathered by a timer, the axes' pixel scales, zoom and cursor.

#pragma once

#include "graph/graph_view.h"
#include "measurement/measurement_record.h"

#include <QObject>

class QStatusBar;
class QTimer;

namespace quendra {

class GraphPanel;
class MeasurementSession;
class ParameterPanel;

/// Draws the session's measurement into the graph panel with the axes of the parameter panel,
/// and follows the mouse on the signal graph: the right button drags a zoom rectangle, the left
/// one puts the cursor on the nearest point of a stopped measurement, a double click undoes the
/// zoom. Lives on the window thread, a child of the main window; its redraw timer is "Timer2".
class MeasurementGraph : public QObject {
    Q_OBJECT
public:
    /// The panels and the session must outlive it; hints go to `statusBar`.
    MeasurementGraph(GraphPanel& graph, ParameterPanel& parameters, const MeasurementSession& session,
                     QStatusBar& statusBar, QObject* parent);

    /// How the signal graph shows the measurement: scales, live line, zoom and cursor.
    GraphView& view() { return view_; }
    const GraphView& view() const { return view_; }

    /// The graph's scales from the axes in force and the graph's size (what a redraw does first).
    void applyAxes();
    /// Draws the graphs now.
    void drawGraph();
    /// Asks for a redraw of the graphs; requests within 100 ms give one redraw.
    void requestRedraw();
    /// Adds the point just stored (value less the zero line, V) to the signal line.
    void drawPoint(double time, double value);
    /// Puts back the axis bounds the zoom kept.
    void restoreZoomedAxes();

private:
    const MeasurementRecord& record() const;
    RunStates runState() const;
    void drawValves();
    void onMouseDown(Qt::MouseButton button, int x, int y);
    void onMouseMove(int x, int y);
    void onMouseUp(Qt::MouseButton button, int x, int y);
    void onDoubleClicked();

    GraphPanel* graph_;
    ParameterPanel* parameters_;
    const MeasurementSession& session_;
    QStatusBar* statusBar_;
    QTimer* redrawTimer_ = nullptr;
    GraphView view_;
};

}  // namespace quendra
