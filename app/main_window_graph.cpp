// Graph drawing, the redraw timer, zoom and cursor of the main window. The drawing itself is in
// the graph core; this file reads the controls, calls it and shows the canvases.
#include "app/main_window.h"

#include "app/peak_marks.h"
#include "app/program_windows.h"
#include "app/status_panel.h"
#include "base/numbers.h"
#include "graph/graph_colors_dialog.h"
#include "graph/paint_box.h"
#include "graph/pixel_path.h"
#include "graph/signal_graph.h"
#include "graph/valve_graph.h"
#include "graph/zoom_cursor.h"
#include "measurement/run_control.h"
#include "measurement/valve_program.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>

#include <optional>

namespace quendra {

namespace {

const QString kNoScaleHint =
    QStringLiteral("An axis whose two bounds are equal has no scale: no read-out or zoom until they differ");

/// The colours of the colours dialog, read at every drawing.
quendra::GraphColors graphColors() { return graphColorsDialog ? graphColorsDialog->colors() : quendra::GraphColors{}; }

void setTop(QWidget* widget, int top) {
    if (widget->y() != top) widget->move(widget->x(), top);
}

}  // namespace

// Changes that come close together collapse into one drawing. The pending timer is left alone
// rather than restarted, because restarting would let a steady stream of requests put the redraw
// off without end.
void MainWindow::requestRedraw() {
    // A request while one is pending changes nothing: the redraw comes 100 ms after the first.
    if (!redrawTimer->isActive()) redrawTimer->start();
}

void MainWindow::onRedrawTick() {
    // The stop makes each request good for one drawing. It comes first so that a request raised
    // while drawGraph() runs finds the timer idle and starts a new wait; stopping afterwards would
    // drop it.
    redrawTimer->stop();
    drawGraph();
}

// The order matters: scales first, then the layout in drawValves(), which may resize the signal
// graph, then the zero mark and the curve, which both read the final scales.
void MainWindow::drawGraph() {
    applyAxes();
    if (zeroUnitLabel->text() != signalUnitCombo->currentText()) zeroUnitLabel->setText(signalUnitCombo->currentText());
    Record.DampingFactor = quendra::dampingFactor(quendra::numberValue(dampingEdit->text()),
                                                  dampingUnitCombo->currentIndex(), Record.Period);
    // The two weights always add up to 1: a factor of 0.9 leaves a gain of 0.1.
    Record.DampingGain = 1.0 - Record.DampingFactor;

    const QSize before = signalGraphBox->size();
    drawValves();
    // The layout may have given the signal graph another height: scale it for the new one.
    if (signalGraphBox->size() != before) applyAxes();

    const bool zeroShown = quendra::zeroLabelVisible(Record);
    if (zeroMarkLabel->isHidden() == zeroShown) zeroMarkLabel->setVisible(zeroShown);
    if (zeroShown) setTop(zeroMarkLabel, quendra::zeroLabelTop(Record, View, signalGraphBox->y()));

    quendra::SignalGraphOptions options;
    options.colors = graphColors();
    options.showPump = ShowPump->isChecked();
    options.showCurrent = ShowCurrent->isChecked();
    options.peakMarks = quendra::shownPeakMarks(peaksWindow);
    quendra::drawSignalGraph(signalGraphBox->canvas(), Record, View, options);
    // The fresh drawing carries no cursor cross. If the flag stayed set, the next click would
    // invert a cross at the old place to erase it and so paint one instead.
    View.CursorShown = false;
    signalGraphBox->showCanvas();
}

// Compiles the valve program text into Record at every drawing, then fits the widgets to it. The
// loop reads ValveUsed and ValveLineTop, so compiling and hiding must both come before it.
void MainWindow::drawValves() {
    const int rowEnd = quendra::compileValveProgram(valveProgramEdit->toPlainText().split(u'\n'), Record);
    const bool show = ShowValves->isChecked();
    if (!show) quendra::hideValveRows(Record);
    for (std::size_t v = 0; v < ValveBoxes.size(); ++v) {
        // Equal flags mean a mismatch: hidden and used, or shown and unused. isHidden() tells the
        // widget's own state, whereas isVisible() would also be false while the parent window is
        // not shown.
        if (ValveBoxes[v]->isHidden() == Record.ValveUsed[v]) ValveBoxes[v]->setVisible(Record.ValveUsed[v]);
        setTop(ValveBoxes[v], Record.ValveLineTop[v]);
    }

    const quendra::GraphAreaLayout layout = quendra::graphAreaLayout(show, rowEnd, graphFrameBox->height());
    QRect signal = signalGraphBox->geometry();
    signal.moveTop(layout.signalTop);
    signal.setHeight(layout.signalHeight);
    // drawGraph() compares the box's size before and after this call and scales the axes again if
    // it changed.
    if (signal != signalGraphBox->geometry()) signalGraphBox->setGeometry(signal);
    setTop(signalMaxLabel, layout.maxLabelTop);
    if (valveGraphBox->isHidden() == layout.valvesShown) valveGraphBox->setVisible(layout.valvesShown);
    if (!layout.valvesShown) return;
    if (valveGraphBox->height() != layout.valveHeight)
        valveGraphBox->resize(valveGraphBox->width(), layout.valveHeight);
    quendra::drawValveGraph(valveGraphBox->canvas(), Record, View, graphColors());
    valveGraphBox->showCanvas();
}

// Adds one point to the canvas the last drawGraph() left, with the scales then in force, so a
// running measurement needs no new layout or scaling for each point.
void MainWindow::drawPoint(double time, double value) {
    // One point or none: the point just stored is the first of the measurement.
    quendra::drawLivePoint(signalGraphBox->canvas(), Record, View, graphColors().SignalLine, time, value,
                           Record.Points.count() <= 1);
    signalGraphBox->showCanvas();
}

void MainWindow::onGraphFramePaint() {
    QImage& canvas = graphFrameBox->canvas();
    canvas.fill(palette().color(QPalette::Button));
    {
        QPainter painter(&canvas);
        // The outline of a rectangle reaches x + width, so 1 is taken off: on a canvas 200 pixels
        // wide the right edge falls on column 199, the last one.
        painter.setPen(quendra::pixelPen(Qt::black));
        painter.drawRect(0, 0, canvas.width() - 1, canvas.height() - 1);
    }
    requestRedraw();
}

// The right button starts a zoom drag, which the move and release handlers carry on through
// View.Zooming; the left button puts the cursor on the nearest stored point.
void MainWindow::onSignalGraphMouseDown(Qt::MouseButton button, int x, int y) {
    const int height = signalGraphBox->height();
    if ((button == Qt::RightButton || button == Qt::LeftButton) && !quendra::axesReadable(Record, View)) {
        // Through an axis without a scale every position reads as infinite.
        StatusBar->showMessage(kNoScaleHint, 5000);
        return;
    }
    if (button == Qt::RightButton) {
        // Kept before the text is overwritten, so that the release can put it back.
        View.SavedStatus = statusStatePanel->text();
        statusStatePanel->setText(QStringLiteral("Zoom"));
        View.Zooming = true;
        statusTimePanel->setText(quendra::readout(quendra::timeAtPixel(Record, View, x), Record.TimeDecimals + 1,
                                                  timeUnitCombo->currentText()));
        statusSignalPanel->setText(quendra::readout(quendra::signalAtPixel(Record, View, y, height),
                                                    Record.SignalDecimals, signalUnitCombo->currentText()));
        statusPointPanel->clear();
        // The first corner stays where the button went down; the moves change only right and
        // bottom.
        View.ZoomRect = {x, y, x, y};
        return;
    }
    // No cursor while a measurement runs or pauses: the graph goes on changing under it.
    if (button != Qt::LeftButton || runState() != quendra::kStopped || Record.Points.count() <= 0) return;
    QImage& canvas = signalGraphBox->canvas();
    // Inverting the same pixels twice restores them, so this erases the old cross. It must run
    // before CursorX and CursorY take their new values.
    if (View.CursorShown) quendra::invertCross(canvas, View.CursorX, View.CursorY);
    const quendra::NearestPoint best = quendra::nearestPoint(Record, View, x, y, height);
    const double time = Record.Points.times()[static_cast<std::size_t>(best.index)];
    statusTimePanel->setText(
        quendra::readout(time / Record.XUnitFactor, Record.TimeDecimals, timeUnitCombo->currentText()));
    // The value is kept with the zero line still in it, since setZeroLine() may take it as the new
    // zero. Only the read-out subtracts it: 12 with a zero line of 2 and a unit factor of 1 shows
    // as 10.
    View.CursorValue = best.damped;
    statusSignalPanel->setText(quendra::readout((View.CursorValue - Record.ZeroLine) / Record.YUnitFactor,
                                                Record.SignalDecimals, signalUnitCombo->currentText()));
    statusPointPanel->setText(QString::number(best.index));
    View.CursorX = quendra::roundToInt((time - Record.XMin) * View.XScale);
    // Pixel rows count downwards, hence the subtraction from the height: a value 5 above the zero
    // line, with YMin 0, YScale 20 and a height of 300, lands on row 200. XMin and YMin are in the
    // units of the stored points, so no unit factor enters here.
    View.CursorY = height - quendra::roundToInt((View.CursorValue - Record.ZeroLine - Record.YMin) * View.YScale);
    quendra::invertCross(canvas, View.CursorX, View.CursorY);
    View.CursorShown = true;
    signalGraphBox->showCanvas();
}

void MainWindow::onSignalGraphMouseMove(int x, int y) {
    if (!View.Zooming) return;
    QImage& canvas = signalGraphBox->canvas();
    // The first inversion removes the old frame and needs the corners as they were drawn; the
    // second draws the new one.
    quendra::invertFocusRect(canvas, View.ZoomRect);
    View.ZoomRect.right = x;
    View.ZoomRect.bottom = y;
    quendra::invertFocusRect(canvas, View.ZoomRect);
    signalGraphBox->showCanvas();
    statusTimePanel->setText(
        quendra::readout(quendra::timeAtPixel(Record, View, x), Record.TimeDecimals, timeUnitCombo->currentText()));
    statusSignalPanel->setText(quendra::readout(quendra::signalAtPixel(Record, View, y, signalGraphBox->height()),
                                                Record.SignalDecimals, signalUnitCombo->currentText()));
}

void MainWindow::onSignalGraphMouseUp(Qt::MouseButton, int x, int y) {
    if (!View.Zooming) return;
    // Cleared before the checks, so that a rejected rectangle or an axis without a scale also ends
    // the drag and later moves are ignored.
    View.Zooming = false;
    if (!quendra::isZoomRectangle(View.ZoomRect)) return;
    // All four texts from the scales before the zoom; each change only requests the redraw.
    const std::optional<quendra::ZoomTexts> zoom = quendra::zoomTexts(Record, View, x, y, signalGraphBox->height());
    if (!zoom) {
        StatusBar->showMessage(kNoScaleHint, 5000);
        return;
    }
    const quendra::ZoomTexts& texts = *zoom;
    // Only the first zoom saves the bounds. Zooming from 0–60 to 10–20 and then to 12–15 still
    // keeps 0 and 60, so one double click leads back to the full view.
    if (!View.Zoomed) {
        View.SavedXMinText = timeMinEdit->text();
        View.SavedXMaxText = timeMaxEdit->text();
        View.SavedYMinText = signalMinEdit->text();
        View.SavedYMaxText = signalMaxEdit->text();
    }
    timeMinEdit->setText(texts.xMin);
    timeMaxEdit->setText(texts.xMax);
    signalMaxEdit->setText(texts.yMax);
    signalMinEdit->setText(texts.yMin);
    View.Zoomed = true;
    statusStatePanel->setText(View.SavedStatus.isEmpty() ? QStringLiteral("Zoom") : View.SavedStatus);
    for (StatusPanel* panel : {statusTimePanel, statusZeroLinePanel, statusSignalPanel, statusPointPanel})
        panel->clear();
}

// Leaves the zoom by putting the saved texts back into the fields, whose changes request the
// redraw. Without a zoom no field changes, so the graph is drawn directly, which also removes the
// cursor cross.
void MainWindow::onSignalGraphDoubleClicked() {
    statusStatePanel->clear();
    // The pattern is asked for as not zoomed, because any zoom ends below. A stopped run leaves
    // the panel empty.
    if (runState() != quendra::kStopped) statusStatePanel->setText(quendra::runPattern(runState(), false).status);
    for (StatusPanel* panel : {statusTimePanel, statusZeroLinePanel, statusSignalPanel, statusPointPanel})
        panel->clear();
    if (View.Zoomed) {
        timeMinEdit->setText(View.SavedXMinText);
        timeMaxEdit->setText(View.SavedXMaxText);
        signalMinEdit->setText(View.SavedYMinText);
        signalMaxEdit->setText(View.SavedYMaxText);
        View.Zoomed = false;
    } else {
        drawGraph();
    }
}

}  // namespace quendra
