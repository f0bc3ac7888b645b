#include "setup_state.h"

#include "base/numbers.h"
#include "graph/axis_scaling.h"
#include "graph/graph_view.h"
#include "graph/signal_graph.h"
#include "graph/valve_graph.h"
#include "measurement/measurement_record.h"
#include "measurement/measurement_setup.h"
#include "measurement/step_program.h"
#include "measurement/valve_program.h"

#include <QPainter>

#include <algorithm>

namespace quendra {

int applyMeasurementSetup(const MeasurementSetup& setup, MeasurementRecord& record) {
    record.Period = periodSeconds(setup.period, unitIndex(PeriodUnits, setup.periodUnits));
    takeCycleTime(setup.cycleTime, record);
    compileCurrentProgram(setup.current, record);
    compilePumpProgram(setup.pump, record);
    const int rowEnd = compileValveProgram(setup.valveLines, record);
    if (!setup.showValves) hideValveRows(record);
    return rowEnd;
}

void scaleSetupAxes(const MeasurementSetup& setup, MeasurementRecord& record, GraphView& view, int width, int height) {
    AxisTexts texts;
    static_cast<AxisBoundsTexts&>(texts) = axisBoundsTexts(setup);
    texts.width = width;
    texts.height = height;
    scaleAxes(texts, record, view);
    record.Period = periodSeconds(setup.period, unitIndex(PeriodUnits, setup.periodUnits));
    record.DampingFactor =
        dampingFactor(numberValue(setup.damping), unitIndex(DampingUnits, setup.dampingUnits), record.Period);
    record.DampingGain = 1.0 - record.DampingFactor;
}

QImage drawGraphPicture(MeasurementRecord& record, const MeasurementSetup& setup, const GraphColors& colors,
                        QSize size) {
    size = size.expandedTo(QSize(1, 1));
    const int rowEnd = applyMeasurementSetup(setup, record);
    // The graph area's own layout, measured from the top of the valve graph.
    const GraphAreaLayout layout = graphAreaLayout(setup.showValves, rowEnd, size.height());
    const int valveHeight = layout.valvesShown ? layout.valveHeight : 0;
    const int signalTop = layout.valvesShown ? std::min(valveHeight + kValveGraphGap, size.height() - 1) : 0;
    const int signalHeight = size.height() - signalTop;

    GraphView view;
    scaleSetupAxes(setup, record, view, size.width(), signalHeight);
    QImage signal(size.width(), signalHeight, QImage::Format_RGB32);
    QImage picture(size, QImage::Format_RGB32);
    // A picture without the memory it needs is none: a blank one would pass for the graph.
    if (signal.isNull() || picture.isNull()) return {};
    SignalGraphOptions options;
    options.colors = colors;
    options.showPump = setup.showPump;
    options.showCurrent = setup.showCurrent;
    drawSignalGraph(signal, record, view, options);

    picture.fill(Qt::white);
    QPainter painter(&picture);
    if (layout.valvesShown) {
        QImage valves(size.width(), std::max(1, std::min(valveHeight, size.height())), QImage::Format_RGB32);
        if (valves.isNull()) return {};
        drawValveGraph(valves, record, view, colors);
        painter.drawImage(0, 0, valves);
    }
    painter.drawImage(0, signalTop, signal);
    return picture;
}

}  // namespace quendra
