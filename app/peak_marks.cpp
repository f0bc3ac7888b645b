/*
 * Turns evaluated peaks into marks for the signal graph, shifting each result's times, which count
 * from its cycle's start, by cycleStart.
 */
#include "app/peak_marks.h"

#include "analysis/peak_evaluation.h"
#include "analysis/peaks_window.h"

#include <cmath>

namespace quendra {

std::vector<PeakMark> peakMarks(std::span<const PeakResult> results) {
    std::vector<PeakMark> marks;
    marks.reserve(results.size());
    for (const PeakResult& r : results) {
        if (r.has(kNoBaseline)) continue;
        PeakMark m;
        m.baselineStartTime = r.cycleStart + r.baselineTime1;
        m.baselineStartLevel = r.baselineLevel1;
        m.baselineEndTime = r.cycleStart + r.baselineTime2;
        m.baselineEndLevel = r.baselineLevel2;
        // Without a usable peak the mark keeps its baseline only, so test hasApex before reading
        // the apex.
        m.hasApex = !r.has(kNoPeak) && std::isfinite(r.apexTime) && std::isfinite(r.height);
        if (m.hasApex) {
            m.apexTime = r.cycleStart + r.apexTime;
            // baselineAt() takes the unshifted time; a baseline of 2 there and a height of 5 give
            // 7.
            m.apexLevel = r.baselineAt(r.apexTime) + r.height;
        }
        marks.push_back(m);
    }
    return marks;
}

std::vector<PeakMark> shownPeakMarks(const PeaksWindow* window) {
    if (!window) return {};
    const PeaksSession& session = window->session();
    if (!session.settings().showMarks) return {};
    return peakMarks(session.results());
}

}  // namespace quendra
