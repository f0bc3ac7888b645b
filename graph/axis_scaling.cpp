#include "axis_scaling.h"

#include "graph/graph_view.h"
#include "measurement/measurement_record.h"

namespace quendra {

AxisLabelsChanged scaleAxes(const AxisTexts& texts, MeasurementAxes& r, GraphView& view) {
    const AxisLabelsChanged changed = takeAxisTexts(texts, r);
    // An axis without a scale keeps the graph's previous one.
    if (changed.time) view.XScale = texts.width / (r.XMax - r.XMin);
    if (changed.signal) view.YScale = texts.height / (r.YMax - r.YMin);

    // The current line spans typed currents of -2000..2000 (stored × 0.001) whatever the axes say.
    view.CurrentLineMin = -2000 * 0.001;
    view.CurrentLineMax = 2000 * 0.001;
    view.CurrentLineScale = texts.height / (view.CurrentLineMax - view.CurrentLineMin);
    return changed;
}

}  // namespace quendra
