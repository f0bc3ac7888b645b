#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quendra {

/// What a bus trace ([Port driver] "Trace file") shows of the program's work on the bus, read line
/// by line: the trace itself is never held, so a trace of any length takes little memory.
struct TraceSummary {
    QString path;
    std::int64_t cycles = 0;          ///< bus cycles decoded
    std::int64_t brokenAccesses = 0;  ///< port accesses that form no bus cycle
    std::int64_t firstBrokenLine = 0;
    std::int64_t timerResets = 0;             ///< bus writes to the timer's reset: the program cycles run, the tests'
    std::map<int, std::set<int>> identities;  ///< identification address -> the bytes it gave
    std::set<int> addressesRead;
    /// The bus writes that change what their address holds, in order: (address, value, line).
    struct Change {
        int address;
        int value;
        std::int64_t line;
    };
    std::vector<Change> changes;
};

/// Reads the trace at `path`; false (with `error`) when it cannot be read.
bool readTraceSummary(const QString& path, TraceSummary& out, QString& error);

/// Compares two traces cycle pattern by cycle pattern: broken cycles, the identification bytes,
/// the addresses read, the program cycles run (the timer resets: a run that ended early after its
/// first cycle has fewer) and the commands, repeated blocks of them counting once. The report's
/// lines, at most `differences` differences of the commands shown; `same` says whether they agree.
QStringList compareTraces(const TraceSummary& expected, const TraceSummary& actual, int differences, bool& same);

}  // namespace quendra
