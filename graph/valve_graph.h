#pragma once

#include "graph/graph_colors.h"

#include <QImage>

namespace quendra {

struct GraphView;
struct MeasurementRecord;

/// Row position of the first valve row, in pixels of the graph panel; each row is 14 further.
constexpr int kFirstValveRowTop = 48;

/// Where the graph panel puts its parts (pixels of the graph panel).
struct GraphAreaLayout {
    int signalTop = 0;     ///< top of the signal graph
    int signalHeight = 0;  ///< height of the signal graph
    int maxLabelTop = 0;   ///< top of the label of the signal axis maximum
    bool valvesShown = false;
    int valveHeight = 0;  ///< height of the valve graph, when shown
};

/// The layout for the valve rows: `rowEnd` is 48 plus 14 for each valve row, `frameHeight` the
/// height of the frame behind both graphs. Without the valve graph the signal graph takes its
/// place. Heights are at least 1.
GraphAreaLayout graphAreaLayout(bool showValves, int rowEnd, int frameHeight);

/// Takes every valve off the graph: ValveUsed false and ValveLineTop at the first row, the step
/// tables untouched.
void hideValveRows(MeasurementRecord& record);

/// The valve graph on `canvas`: background with its border, a grey base line for each used valve,
/// dotted cycle marks, and each used valve's line, 8 pixels higher while the valve is open,
/// cycle after cycle along the time axis of the signal graph.
void drawValveGraph(QImage& canvas, const MeasurementRecord& record, const GraphView& view, const GraphColors& colors);

/// The used valves' lines alone, in `color` (part of drawValveGraph).
void drawValveLines(QImage& canvas, const MeasurementRecord& record, const GraphView& view, std::uint32_t color);

}  // namespace quendra
