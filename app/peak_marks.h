#pragma once

#include "graph/signal_graph.h"

#include <span>
#include <vector>

namespace quendra {

struct PeakResult;
class PeaksWindow;

/// The marks of evaluated cycles on the signal graph: each cycle's baseline between the mean
/// times of its two windows and, where a peak was found, its apex. A cycle that lacks a baseline
/// window has no mark.
std::vector<PeakMark> peakMarks(std::span<const PeakResult> results);

/// The marks the signal graph shows now: the Peaks window's evaluated peaks while its switch is
/// on; none without the window or with the switch off.
std::vector<PeakMark> shownPeakMarks(const PeaksWindow* window);

}  // namespace quendra
