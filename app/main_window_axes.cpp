// Axis scaling of the main window: the graph's scales from the axes the session computed and the
// graph's size; the axis texts become the labels.
#include "app/main_window.h"

#include "app/graph_panel.h"
#include "app/parameter_panel.h"
#include "graph/axis_scaling.h"
#include "graph/paint_box.h"

namespace quendra {

void MainWindow::applyAxes() {
    AxisTexts texts = parameters_->axisTexts();
    texts.width = graph_->signalGraph().width();
    texts.height = graph_->signalGraph().height();
    // The bounds are the session's (the same texts give the same bounds): only the scales of
    // this graph are taken here.
    MeasurementAxes axes = record();
    const AxisLabelsChanged changed = scaleAxes(texts, axes, view_);
    if (changed.time) graph_->showTimeLabels(texts.timeMin, texts.timeMax);
    if (changed.signal) graph_->showSignalLabels(texts.signalMin, texts.signalMax);
    parameters_->checkedRunTiming();
}

void MainWindow::restoreZoomedAxes() {
    parameters_->showAxisBounds(view_.SavedXMinText, view_.SavedXMaxText, view_.SavedYMinText, view_.SavedYMaxText);
}

}  // namespace quendra
