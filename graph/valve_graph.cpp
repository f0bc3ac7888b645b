/*
 * Splits the graph panel and paints each used valve as a step line. A valve's list of durations
 * becomes the path of one cycle, and that path is repeated along the time axis for the cycles up
 * to the record's XMax. Row positions in the record count from the panel, so base lines and valve
 * lines take off the same offset to stay aligned on the canvas.
 */
#include "valve_graph.h"

#include "graph/graph_view.h"
#include "graph/pixel_path.h"
#include "graph/signal_graph.h"
#include "measurement/measurement_record.h"

#include <QPainter>

#include <algorithm>

namespace quendra {

namespace {

/// A valve's line sits 35 pixels above its check box's top, counted in the valve graph.
constexpr int kLineOffset = 35;
constexpr int kOpenRise = 8;
constexpr int kLastEntry = 4999;

/// The path of one cycle of a valve: closed from the cycle start, switching at every listed
/// duration; an ended list holds the last level to the cycle end.
std::vector<CyclePoint> valveCycle(const std::vector<double>& entries, double cycleTime, int closedY) {
    // The level flips after each duration, so entries 0, 2, 4 are closed times and 1, 3, 5 open
    // times. With a cycle time of 10, {2, 3, 0} gives closed from 0 to 2, open from 2 to 5 and
    // closed from 5 to 10.
    std::vector<CyclePoint> cycle;
    const int openY = closedY - kOpenRise;
    int level = closedY;
    double acc = 0.0;
    const int last = std::min<int>(kLastEntry, static_cast<int>(entries.size()) - 1);
    for (int k = 0; k <= last; ++k) {
        const double prev = acc;
        acc = prev + entries[static_cast<std::size_t>(k)];
        // An entry that adds no time ends the list. The first is exempt, so a leading 0 opens the
        // valve right at the cycle start.
        if (acc == prev && k > 0) acc = cycleTime;
        if (acc > cycleTime) acc = cycleTime;
        cycle.push_back({prev, level});
        cycle.push_back({acc, level});
        level = level == closedY ? openY : closedY;
        if (acc >= cycleTime) break;
    }
    return cycle;
}

}  // namespace

// Unless the height is clamped to 1, both branches end the signal graph at frameHeight + 20. Two
// valve rows give rowEnd 76, hence signalTop 84 and valveHeight 30.
GraphAreaLayout graphAreaLayout(bool showValves, int rowEnd, int frameHeight) {
    GraphAreaLayout layout;
    if (!showValves) {
        layout.signalTop = kFirstValveRowTop;
        layout.signalHeight = frameHeight - 28;
        layout.maxLabelTop = 44;
    } else {
        layout.signalTop = rowEnd + 8;
        layout.signalHeight = frameHeight - rowEnd + 12;
        layout.maxLabelTop = rowEnd + 4;
        layout.valvesShown = true;
        layout.valveHeight = std::max(1, rowEnd - 46);
    }
    layout.signalHeight = std::max(1, layout.signalHeight);
    return layout;
}

void hideValveRows(MeasurementRecord& record) {
    record.ValveUsed.fill(false);
    record.ValveLineTop.fill(kFirstValveRowTop);
}

void drawValveGraph(QImage& canvas, const MeasurementRecord& record, const GraphView& view, const GraphColors& colors) {
    const int w = canvas.width();
    const int h = canvas.height();
    canvas.fill(colorFromValue(colors.ValveBkg));
    QPainter painter(&canvas);
    painter.setPen(pixelPen(Qt::black));
    painter.drawRect(0, 0, w - 1, h - 1);

    painter.setPen(pixelPen(QColor(212, 212, 212)));
    for (int v = 0; v < kValveCount; ++v) {
        if (!record.ValveUsed[static_cast<std::size_t>(v)]) continue;
        const int y = record.ValveLineTop[static_cast<std::size_t>(v)] - kLineOffset;
        painter.drawLine(0, y, w, y);
    }

    // The painter must end here: drawValveLines opens its own QPainter, and an image takes one at
    // a time.
    painter.end();
    drawCycleLines(canvas, record, view);
    drawValveLines(canvas, record, view, colors.ValveLine);
}

void drawValveLines(QImage& canvas, const MeasurementRecord& record, const GraphView& view, std::uint32_t color) {
    const double cycleTime = effectiveCycleTime(record.CycleTime);
    const TimeAxis axis{record.XMin, view.XScale, canvas.width()};
    const std::int64_t lastCycle = lastCycleStartingBy(record.XMax, cycleTime);
    QPainter painter(&canvas);
    painter.setPen(pixelPen(colorFromValue(color)));
    LineBatch batch(painter);
    for (int v = 0; v < kValveCount; ++v) {
        const auto i = static_cast<std::size_t>(v);
        if (!record.ValveUsed[i] || record.ValveGraph[i].empty()) continue;
        ReducedPolyline line(batch);
        drawRepeatedCycles(line, valveCycle(record.ValveGraph[i], cycleTime, record.ValveLineTop[i] - kLineOffset),
                           cycleTime, lastCycle, axis);
    }
}

}  // namespace quendra
