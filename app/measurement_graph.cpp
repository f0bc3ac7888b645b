// The graphs of the main window: drawing, the redraw timer, the axes' scales, zoom and cursor.
// The drawing itself is in the graph core; this reads the panels, calls it and shows the canvases.
#include "app/measurement_graph.h"

#include "app/graph_panel.h"
#include "app/parameter_panel.h"
#include "app/peak_marks.h"
#include "app/program_windows.h"
#include "base/numbers.h"
#include "graph/axis_scaling.h"
#include "graph/graph_colors_dialog.h"
#include "graph/paint_box.h"
#include "graph/pixel_path.h"
#include "graph/signal_graph.h"
#include "graph/valve_graph.h"
#include "graph/zoom_cursor.h"
#include "measurement/run_control.h"
#include "session/measurement_session.h"

#include <QStatusBar>
#include <QTimer>

#include <optional>

namespace quendra {

namespace {

// Only marked for translation here, under the class's own context; tr() looks the text up at each
// use, so the hint follows the language then in force.
const char* const kNoScaleHint =
    QT_TRANSLATE_NOOP("quendra::MeasurementGraph",
                      "An axis whose two bounds are equal has no scale: no read-out or zoom until they differ");

/// The colours of the colours dialog, read at every drawing.
GraphColors graphColors() { return graphColorsDialog ? graphColorsDialog->colors() : GraphColors{}; }

}  // namespace

MeasurementGraph::MeasurementGraph(GraphPanel& graph, ParameterPanel& parameters, const MeasurementSession& session,
                                   QStatusBar& statusBar, QObject* parent)
    : QObject(parent), graph_(&graph), parameters_(&parameters), session_(session), statusBar_(&statusBar) {
    redrawTimer_ = new QTimer(this);
    redrawTimer_->setObjectName(QStringLiteral("Timer2"));
    redrawTimer_->setInterval(100);
    connect(redrawTimer_, &QTimer::timeout, this, [this] {
        // The timer would repeat by itself; stopping it here makes it fire once per request. It
        // stops before the drawing: a request that comes in while drawGraph runs then finds it
        // idle and starts it again, instead of being swallowed.
        redrawTimer_->stop();
        drawGraph();
    });
    connect(graph_, &GraphPanel::frameRepainted, this, &MeasurementGraph::requestRedraw);
    connect(graph_, &GraphPanel::graphPressed, this, &MeasurementGraph::onMouseDown);
    connect(graph_, &GraphPanel::graphMoved, this, &MeasurementGraph::onMouseMove);
    connect(graph_, &GraphPanel::graphReleased, this, &MeasurementGraph::onMouseUp);
    connect(graph_, &GraphPanel::graphDoubleClicked, this, &MeasurementGraph::onDoubleClicked);
}

const MeasurementRecord& MeasurementGraph::record() const { return session_.record(); }

RunStates MeasurementGraph::runState() const { return session_.state(); }

void MeasurementGraph::requestRedraw() {
    // A request while one is pending changes nothing: the redraw comes 100 ms after the first.
    if (!redrawTimer_->isActive()) redrawTimer_->start();
}

// Works in a fixed order: scales, then the valve rows and the layout, then the signal graph. The
// layout can resize the signal graph, and the zero mark needs its final position.
void MeasurementGraph::drawGraph() {
    applyAxes();
    parameters_->followSignalUnit();
    const MeasurementRecord& r = record();

    PaintBox& signalGraph = graph_->signalGraph();
    const QSize before = signalGraph.size();
    drawValves();
    // The layout may have given the signal graph another height: scale it for the new one.
    if (signalGraph.size() != before) applyAxes();

    const bool zeroShown = zeroLabelVisible(r);
    graph_->showZeroMark(zeroShown, zeroShown ? zeroLabelTop(r, view_, signalGraph.y()) : 0);

    SignalGraphOptions options;
    options.colors = graphColors();
    options.showPump = parameters_->showsPump();
    options.showCurrent = parameters_->showsCurrent();
    options.peakMarks = shownPeakMarks(peaksWindow);
    drawSignalGraph(signalGraph.canvas(), r, view_, options);
    // The new drawing carries no cross. With the flag left set, the next left click would invert
    // the old position to erase a cross that is gone, and so draw one there.
    view_.CursorShown = false;
    signalGraph.showCanvas();
}

void MeasurementGraph::drawValves() {
    const MeasurementRecord& r = record();
    const int rowEnd = session_.valveRowEnd();
    const bool show = parameters_->showsValves();
    // Rows and layout are set even with the valves hidden, as the signal graph takes its place
    // from the same layout; only the painting is skipped then.
    graph_->placeValveRows(r.ValveUsed, r.ValveLineTop);

    const GraphAreaLayout layout = graphAreaLayout(show, rowEnd, graph_->frameHeight());
    graph_->placeGraphs(layout);
    if (!layout.valvesShown) return;
    PaintBox& valveGraph = graph_->valveGraph();
    drawValveGraph(valveGraph.canvas(), r, view_, graphColors());
    valveGraph.showCanvas();
}

void MeasurementGraph::drawPoint(double time, double value) {
    const MeasurementRecord& r = record();
    // One point or none: the point just stored is the first of the measurement.
    PaintBox& signalGraph = graph_->signalGraph();
    drawLivePoint(signalGraph.canvas(), r, view_, graphColors().SignalLine, time, value, r.Points.count() <= 1);
    signalGraph.showCanvas();
}

// The right button starts a zoom in any run state; the left one sets the cursor, which needs a
// stopped measurement with at least one point.
void MeasurementGraph::onMouseDown(Qt::MouseButton button, int x, int y) {
    const MeasurementRecord& r = record();
    const int height = graph_->signalGraph().height();
    if ((button == Qt::RightButton || button == Qt::LeftButton) && !axesReadable(r, view_)) {
        // Through an axis without a scale every position reads as infinite.
        statusBar_->showMessage(tr(kNoScaleHint), 5000);
        return;
    }
    if (button == Qt::RightButton) {
        view_.SavedStatus = graph_->status();
        graph_->setStatus(tr("Zoom"));
        view_.Zooming = true;
        graph_->setTimeReadout(readout(timeAtPixel(r, view_, x), r.TimeDecimals + 1, parameters_->timeUnitName()));
        graph_->setSignalReadout(
            readout(signalAtPixel(r, view_, y, height), r.SignalDecimals, parameters_->signalUnitName()));
        graph_->setPointReadout(QString());
        // Starts as a single point: left and top stay at the press while onMouseMove moves right
        // and bottom, so a drag up or to the left gives a right or bottom smaller than its
        // counterpart.
        view_.ZoomRect = {x, y, x, y};
        return;
    }
    // No cursor while a measurement runs or pauses: the graph goes on changing under it.
    if (button != Qt::LeftButton || runState() != kStopped || r.Points.count() <= 0) return;
    QImage& canvas = graph_->signalGraph().canvas();
    // Inverting the same cross twice restores the pixels, so this erases the old cross; it must
    // come before CursorX and CursorY take new values.
    if (view_.CursorShown) invertCross(canvas, view_.CursorX, view_.CursorY);
    const NearestPoint best = nearestPoint(r, view_, x, y, height);
    const double time = r.Points.times()[static_cast<std::size_t>(best.index)];
    graph_->setTimeReadout(readout(time / r.XUnitFactor, r.TimeDecimals, parameters_->timeUnitName()));
    view_.CursorValue = best.damped;
    // Reads out the damped value less the zero line: 0.75 with a zero line of 0.25 and a
    // YUnitFactor of 0.001 shows as 500.
    graph_->setSignalReadout(
        readout((view_.CursorValue - r.ZeroLine) / r.YUnitFactor, r.SignalDecimals, parameters_->signalUnitName()));
    graph_->setPointReadout(QString::number(best.index));
    view_.CursorX = roundToInt((time - r.XMin) * view_.XScale);
    // Pixel rows count down from the top, so the scaled value is taken from the height: with
    // height 400, YMin 0, YScale 100 and a value 1.5 above the zero line, the row is 400 - 150 =
    // 250. Unlike the read-out, the position uses no unit factor.
    view_.CursorY = height - roundToInt((view_.CursorValue - r.ZeroLine - r.YMin) * view_.YScale);
    invertCross(canvas, view_.CursorX, view_.CursorY);
    view_.CursorShown = true;
    graph_->signalGraph().showCanvas();
}

void MeasurementGraph::onMouseMove(int x, int y) {
    if (!view_.Zooming) return;
    const MeasurementRecord& r = record();
    QImage& canvas = graph_->signalGraph().canvas();
    // Erase, change, draw: this inverts the old rectangle away, so it has to run before right and
    // bottom change, or the old outline would stay on the canvas.
    invertFocusRect(canvas, view_.ZoomRect);
    view_.ZoomRect.right = x;
    view_.ZoomRect.bottom = y;
    invertFocusRect(canvas, view_.ZoomRect);
    graph_->signalGraph().showCanvas();
    graph_->setTimeReadout(readout(timeAtPixel(r, view_, x), r.TimeDecimals, parameters_->timeUnitName()));
    graph_->setSignalReadout(readout(signalAtPixel(r, view_, y, graph_->signalGraph().height()), r.SignalDecimals,
                                     parameters_->signalUnitName()));
}

void MeasurementGraph::onMouseUp(Qt::MouseButton, int x, int y) {
    if (!view_.Zooming) return;
    // Cleared before the returns below, so the release ends the drag even if no zoom comes of it.
    view_.Zooming = false;
    if (!isZoomRectangle(view_.ZoomRect)) return;
    // All four texts from the scales before the zoom; each change only requests the redraw.
    const std::optional<ZoomTexts> zoom = zoomTexts(record(), view_, x, y, graph_->signalGraph().height());
    // The axes were readable at the press, but their fields can change during the drag, so a
    // missing scale is handled here as well.
    if (!zoom) {
        statusBar_->showMessage(tr(kNoScaleHint), 5000);
        return;
    }
    const ZoomTexts& texts = *zoom;
    // Only the first of several zooms keeps the typed bounds: after 0 to 100, 20 to 40 and 25 to
    // 30, a double click goes straight back to 0 to 100. This must run before showAxisBounds
    // overwrites the fields.
    if (!view_.Zoomed) {
        const AxisTexts typed = parameters_->axisTexts();
        view_.SavedXMinText = typed.timeMin;
        view_.SavedXMaxText = typed.timeMax;
        view_.SavedYMinText = typed.signalMin;
        view_.SavedYMaxText = typed.signalMax;
    }
    parameters_->showAxisBounds(texts.xMin, texts.xMax, texts.yMin, texts.yMax);
    view_.Zoomed = true;
    // If no status stood there before, "Zoom" stays as the sign that the axes are zoomed.
    graph_->setStatus(view_.SavedStatus.isEmpty() ? tr("Zoom") : view_.SavedStatus);
    graph_->clearReadouts();
}

void MeasurementGraph::onDoubleClicked() {
    graph_->setStatus(QString());
    if (runState() != kStopped) graph_->setStatus(runPattern(runState(), false).status);
    graph_->clearReadouts();
    // Bounds have been saved only while Zoomed is set. Writing them back requests the redraw
    // through the edited fields; without a zoom, the direct drawing removes the cursor.
    if (view_.Zoomed) {
        restoreZoomedAxes();
        view_.Zoomed = false;
    } else {
        drawGraph();
    }
}

void MeasurementGraph::applyAxes() {
    AxisTexts texts = parameters_->axisTexts();
    texts.width = graph_->signalGraph().width();
    texts.height = graph_->signalGraph().height();
    // The bounds are the session's (the same texts give the same bounds): only the scales of
    // this graph are taken here.
    MeasurementAxes axes = record();
    // The axes go in as a copy that is dropped afterwards, since the record is the session's and
    // read-only here; what lasts is the scales in view_.
    const AxisLabelsChanged changed = scaleAxes(texts, axes, view_);
    if (changed.time) graph_->showTimeLabels(texts.timeMin, texts.timeMax);
    if (changed.signal) graph_->showSignalLabels(texts.signalMin, texts.signalMax);
    // Called for its effect, the marking of wrong timing fields; the result is not used. Each
    // redraw refreshes the marks this way.
    parameters_->checkedRunTiming();
}

void MeasurementGraph::restoreZoomedAxes() {
    parameters_->showAxisBounds(view_.SavedXMinText, view_.SavedXMaxText, view_.SavedYMinText, view_.SavedYMaxText);
}

}  // namespace quendra
