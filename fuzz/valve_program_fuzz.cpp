// The valve program compiler on any text: the step tables are sorted, inside the cycle and agree
// with each valve's list; repeat groups expand within their bounds.

#include "base/numbers.h"
#include "fuzz/fuzz_check.h"
#include "measurement/measurement_record.h"
#include "measurement/valve_program.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

using namespace quendra;

namespace {

qsizetype itemCount(const QString& text) { return text.count(u',') + 1; }

/// Expansion never makes a list longer than its bounds (or than the text already was).
void checkExpansion(const QString& text) {
    const QString expanded = expandRepeatGroups(text);
    FUZZ_CHECK(itemCount(expanded) <= std::max<qsizetype>(itemCount(text), kMaxValveItems + 1));
    FUZZ_CHECK(expanded.size() <= std::max<qsizetype>(text.size(), 4 * 1024 * 1024 + 64));
}

/// A valve's toggle times from its list alone, when they rise within the cycle: closed at the
/// cycle start (open when the first entry is 0), toggled at each cumulative time up to the cycle
/// end. Nothing for lists whose times do not rise.
struct Toggles {
    bool openAtStart = false;
    std::vector<double> times;
};

std::optional<Toggles> togglesFromList(const std::vector<double>& entries, double cycle) {
    Toggles toggles;
    toggles.openAtStart = entries[0] == 0.0;
    double sum = 0.0;
    for (std::size_t k = toggles.openAtStart ? 1 : 0; k < kValveGraphEntries - 1; ++k) {
        if (k > 0 && entries[k] == 0.0) break;  // the list ends at a 0
        const double next = sum + entries[k];
        if (!std::isfinite(next) || !(next > sum)) return std::nullopt;
        sum = next;
        if (sum > cycle) break;
        toggles.times.push_back(sum);
        if (sum == cycle) break;
    }
    return toggles;
}

void checkTables(const MeasurementRecord& r, int rows) {
    const double cycle = r.CycleTime;
    const std::vector<double>& times = r.ValveStepTimes;
    const std::vector<std::uint16_t>& states = r.ValveStepStates;

    int used = 0;
    std::uint16_t usedMask = 0;
    for (int v = 0; v < kValveCount; ++v) {
        const auto index = static_cast<std::size_t>(v);
        FUZZ_CHECK(r.ValveGraph[index].size() == kValveGraphEntries);
        FUZZ_CHECK(r.ValveGraph[index].back() == 0.0);
        if (!r.ValveUsed[index]) continue;
        ++used;
        usedMask = static_cast<std::uint16_t>(usedMask | (1u << v));
        FUZZ_CHECK(r.ValveLineTop[index] >= 48 && r.ValveLineTop[index] < rows);
        FUZZ_CHECK(r.ValveRow[index] == (r.ValveLineTop[index] - 48) / 14);
    }
    FUZZ_CHECK(rows >= 48 + 14 * used && (rows - 48) % 14 == 0);
    FUZZ_CHECK((r.StopValves & ~usedMask) == 0);
    FUZZ_CHECK((r.PauseValves & ~usedMask) == 0);

    // Sorted, each time once, from the cycle start to the cycle end.
    FUZZ_CHECK(times.size() >= 2);
    FUZZ_CHECK(times.size() == states.size());
    FUZZ_CHECK(times.front() == 0.0);
    FUZZ_CHECK(times.back() == cycle);
    for (std::size_t j = 1; j + 1 < times.size(); ++j) {
        FUZZ_CHECK(times[j] > times[j - 1]);
        FUZZ_CHECK(times[j] > 0.0 && times[j] < cycle);
    }
    for (std::uint16_t mask : states) FUZZ_CHECK((mask & ~usedMask) == 0);

    // Each valve's bit follows its list wherever the list's toggle times rise.
    for (int v = 0; v < kValveCount; ++v) {
        const auto index = static_cast<std::size_t>(v);
        if (!r.ValveUsed[index]) continue;
        const std::optional<Toggles> toggles = togglesFromList(r.ValveGraph[index], cycle);
        if (!toggles) continue;
        std::size_t passed = 0;
        for (std::size_t j = 0; j < times.size(); ++j) {
            while (passed < toggles->times.size() && toggles->times[passed] <= times[j]) ++passed;
            const bool open = toggles->openAtStart != (passed % 2 == 1);
            FUZZ_CHECK(((states[j] >> v) & 1u) == (open ? 1u : 0u));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first line is the cycle time as typed; the rest is the valve program.
    QStringList lines = fuzz::controlLines(fuzz::bytesOf(data, size));
    const QString cycleText = lines.takeFirst();
    MeasurementRecord record;
    record.CycleTime = 30.0;
    const double typed = numberValue(cycleText);
    if (typed > 0 && std::isfinite(typed)) record.CycleTime = typed;

    for (const QString& line : lines) checkExpansion(line);
    const int rows = compileValveProgram(lines, record);
    checkTables(record, rows);
    return 0;
}
