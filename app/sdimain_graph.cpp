// Graph drawing, the redraw timer, zoom and cursor of the main window. The drawing itself is in
// the graph core; this file reads the controls, calls it and shows the canvases.
#include "app/sdimain.h"

#include "app/forms.h"
#include "app/numbers.h"
#include "app/peak_marks.h"
#include "app/status_panel.h"
#include "graph/colors.h"
#include "graph/paint_box.h"
#include "graph/pixel_path.h"
#include "graph/signal_graph.h"
#include "graph/valve_graph.h"
#include "graph/zoom_cursor.h"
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

namespace {

const QString kNoScaleHint =
    QStringLiteral("An axis whose two bounds are equal has no scale: no read-out or zoom until they differ");

/// The colours of the colours dialog, read at every drawing.
quendra::GraphColors graphColors() { return GColor ? GColor->colors() : quendra::GraphColors{}; }

void setTop(QWidget* widget, int top) {
    if (widget->y() != top) widget->move(widget->x(), top);
}

}  // namespace

void TSDIAppForm::Redraw() {
    // A request while one is pending changes nothing: the redraw comes 100 ms after the first.
    if (!Timer2->isActive()) Timer2->start();
}

void TSDIAppForm::Timer2Timer() {
    Timer2->stop();
    DrawGraph();
}

void TSDIAppForm::DrawGraph() {
    XYFactors();
    if (Label11->text() != ComboBox1->currentText()) Label11->setText(ComboBox1->currentText());
    Record.DampingFactor =
        quendra::dampingFactor(quendra::numberValue(Edit7->text()), ComboBox4->currentIndex(), Record.Period);
    Record.DampingGain = 1.0 - Record.DampingFactor;

    const QSize before = PaintBox2->size();
    DrawValves();
    // The layout may have given the signal graph another height: scale it for the new one.
    if (PaintBox2->size() != before) XYFactors();

    const bool zeroShown = quendra::zeroLabelVisible(Record);
    if (Label9->isHidden() == zeroShown) Label9->setVisible(zeroShown);
    if (zeroShown) setTop(Label9, quendra::zeroLabelTop(Record, PaintBox2->y()));

    quendra::SignalGraphOptions options;
    options.colors = graphColors();
    options.showPump = ShowPump->isChecked();
    options.showCurrent = ShowCurrent->isChecked();
    options.peakMarks = quendra::shownPeakMarks(peaksWindow);
    quendra::drawSignalGraph(PaintBox2->canvas(), Record, options);
    Record.CursorShown = false;
    PaintBox2->showCanvas();
}

void TSDIAppForm::DrawValves() {
    const int rowEnd = quendra::compileValveProgram(Memo2->toPlainText().split(u'\n'), Record);
    const bool show = ShowValves->isChecked();
    if (!show) quendra::hideValveRows(Record);
    for (std::size_t v = 0; v < ValveBoxes.size(); ++v) {
        if (ValveBoxes[v]->isHidden() == Record.ValveUsed[v]) ValveBoxes[v]->setVisible(Record.ValveUsed[v]);
        setTop(ValveBoxes[v], Record.ValveLineTop[v]);
    }

    const quendra::GraphAreaLayout layout = quendra::graphAreaLayout(show, rowEnd, PaintBox1->height());
    QRect signal = PaintBox2->geometry();
    signal.moveTop(layout.signalTop);
    signal.setHeight(layout.signalHeight);
    if (signal != PaintBox2->geometry()) PaintBox2->setGeometry(signal);
    setTop(Label5, layout.maxLabelTop);
    if (PaintBox3->isHidden() == layout.valvesShown) PaintBox3->setVisible(layout.valvesShown);
    if (!layout.valvesShown) return;
    if (PaintBox3->height() != layout.valveHeight) PaintBox3->resize(PaintBox3->width(), layout.valveHeight);
    quendra::drawValveGraph(PaintBox3->canvas(), Record, graphColors());
    PaintBox3->showCanvas();
}

void TSDIAppForm::DrawPoint(double time, double value) {
    // PointCount ≤ 1: the point just stored is the first of the measurement.
    quendra::drawLivePoint(PaintBox2->canvas(), Record, graphColors().SignalLine, time, value,
                           Record.PointCount <= 1);
    PaintBox2->showCanvas();
}

void TSDIAppForm::PaintBox1Paint() {
    QImage& canvas = PaintBox1->canvas();
    canvas.fill(palette().color(QPalette::Button));
    {
        QPainter painter(&canvas);
        painter.setPen(quendra::pixelPen(Qt::black));
        painter.drawRect(0, 0, canvas.width() - 1, canvas.height() - 1);
    }
    Redraw();
}

void TSDIAppForm::PaintBox2MouseDown(Qt::MouseButton button, int x, int y) {
    const int height = PaintBox2->height();
    if ((button == Qt::RightButton || button == Qt::LeftButton) && !quendra::axesReadable(Record)) {
        // Through an axis without a scale every position reads as infinite.
        StatusBar->showMessage(kNoScaleHint, 5000);
        return;
    }
    if (button == Qt::RightButton) {
        Record.SavedStatus = Panel5->text();
        Panel5->setText(QStringLiteral("Zoom"));
        Record.Zooming = true;
        Panel6->setText(quendra::readout(quendra::timeAtPixel(Record, x), Record.TimeDecimals + 1,
                                         ComboBox2->currentText()));
        Panel8->setText(quendra::readout(quendra::signalAtPixel(Record, y, height), Record.SignalDecimals,
                                         ComboBox1->currentText()));
        Panel9->clear();
        Record.ZoomRect = {x, y, x, y};
        return;
    }
    // The cursor uses SampleSum, which belongs to the acquisition while a measurement runs or pauses.
    if (button != Qt::LeftButton || Record.RunState != quendra::kStopped || Record.PointCount <= 0) return;
    QImage& canvas = PaintBox2->canvas();
    if (Record.CursorShown) quendra::invertCross(canvas, Record.CursorX, Record.CursorY);
    const quendra::NearestPoint best = quendra::nearestPoint(Record, x, y, height);
    const double time = Record.PointTimes[static_cast<std::size_t>(best.index)];
    Panel6->setText(quendra::readout(time / Record.XUnitFactor, Record.TimeDecimals, ComboBox2->currentText()));
    Record.SampleSum = best.damped;
    Panel8->setText(quendra::readout((Record.SampleSum - Record.ZeroLine) / Record.YUnitFactor,
                                     Record.SignalDecimals, ComboBox1->currentText()));
    Panel9->setText(QString::number(best.index));
    Record.CursorX = quendra::roundToInt((time - Record.XMin) * Record.XScale);
    Record.CursorY =
        height - quendra::roundToInt((Record.SampleSum - Record.ZeroLine - Record.YMin) * Record.YScale);
    quendra::invertCross(canvas, Record.CursorX, Record.CursorY);
    Record.CursorShown = true;
    PaintBox2->showCanvas();
}

void TSDIAppForm::PaintBox2MouseMove(int x, int y) {
    if (!Record.Zooming) return;
    QImage& canvas = PaintBox2->canvas();
    quendra::invertFocusRect(canvas, Record.ZoomRect);
    Record.ZoomRect.right = x;
    Record.ZoomRect.bottom = y;
    quendra::invertFocusRect(canvas, Record.ZoomRect);
    PaintBox2->showCanvas();
    Panel6->setText(quendra::readout(quendra::timeAtPixel(Record, x), Record.TimeDecimals, ComboBox2->currentText()));
    Panel8->setText(quendra::readout(quendra::signalAtPixel(Record, y, PaintBox2->height()), Record.SignalDecimals,
                                     ComboBox1->currentText()));
}

void TSDIAppForm::PaintBox2MouseUp(Qt::MouseButton, int x, int y) {
    if (!Record.Zooming) return;
    Record.Zooming = false;
    if (!quendra::isZoomRectangle(Record.ZoomRect)) return;
    // All four texts from the scales before the zoom; each change only requests the redraw.
    const std::optional<quendra::ZoomTexts> zoom = quendra::zoomTexts(Record, x, y, PaintBox2->height());
    if (!zoom) {
        StatusBar->showMessage(kNoScaleHint, 5000);
        return;
    }
    const quendra::ZoomTexts& texts = *zoom;
    if (!Record.Zoomed) {
        Record.SavedXMinText = Edit4->text();
        Record.SavedXMaxText = Edit5->text();
        Record.SavedYMinText = Edit2->text();
        Record.SavedYMaxText = Edit3->text();
    }
    Edit4->setText(texts.xMin);
    Edit5->setText(texts.xMax);
    Edit3->setText(texts.yMax);
    Edit2->setText(texts.yMin);
    Record.Zoomed = true;
    Panel5->setText(Record.SavedStatus.isEmpty() ? QStringLiteral("Zoom") : Record.SavedStatus);
    for (StatusPanel* panel : {Panel6, Panel7, Panel8, Panel9}) panel->clear();
}

void TSDIAppForm::PaintBox2DblClick() {
    Panel5->clear();
    if (Record.RunState == quendra::kRunning) Panel5->setText(QStringLiteral("Measuring"));
    if (Record.RunState == quendra::kPaused) Panel5->setText(QStringLiteral("Pause"));
    for (StatusPanel* panel : {Panel6, Panel7, Panel8, Panel9}) panel->clear();
    if (Record.Zoomed) {
        Edit4->setText(Record.SavedXMinText);
        Edit5->setText(Record.SavedXMaxText);
        Edit2->setText(Record.SavedYMinText);
        Edit3->setText(Record.SavedYMaxText);
        Record.Zoomed = false;
    } else {
        DrawGraph();
    }
}
