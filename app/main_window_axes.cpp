// Axis scaling of the main window: the axis texts become bounds, scales and decimals.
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
    const AxisLabelsChanged changed = scaleAxes(texts, record_, view_);
    if (changed.time) graph_->showTimeLabels(texts.timeMin, texts.timeMax);
    if (changed.signal) graph_->showSignalLabels(texts.signalMin, texts.signalMax);
    applyPeriod();
    followPotentialRange();
}

void MainWindow::restoreZoomedAxes() {
    parameters_->showAxisBounds(view_.SavedXMinText, view_.SavedXMaxText, view_.SavedYMinText, view_.SavedYMaxText);
}

}  // namespace quendra
