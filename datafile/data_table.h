#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace quendra {

/// Which columns the data text table shows, in this order.
struct DataTableColumns {
    bool pointNumber = true;
    bool time = true;
    bool current = true;
    bool potential = true;
};

/// What the table is built from: the stored points and the axes' units and decimals.
struct DataTableSource {
    std::span<const double> values;  ///< the points' signals, volts
    double period = 1.0;             ///< s; the time of point i is i × period
    double timeUnitFactor = 1.0;     ///< s per unit of the time axis
    int timeDecimals = 0;            ///< display decimals of the time axis
    double signalUnitFactor = 1.0;   ///< V per unit of the signal axis
    int signalDecimals = 0;          ///< display decimals of the signal axis
    QString timeUnit;                ///< names shown in the header
    QString currentUnit;
    QString signalUnit;
};

/// The data text, one line at a time: nothing is built until a line is asked for, so a table of
/// ten million points costs no more to show than one of ten.
///
/// Line i holds point number i; the time period × i in the time unit with timeDecimals + 1
/// decimals; the current "0" (no current is stored per point); the signal in the signal unit with
/// signalDecimals + 1 decimals. Cells are separated by tabs, with none at a line's end; a line
/// without columns is empty. With no points the table is the one line "No data". ASCII only.
class DataTableLines {
public:
    /// `source.values` is only viewed: it must outlive this object.
    DataTableLines(const DataTableColumns& columns, const DataTableSource& source);

    /// Each ticked column's part ("Point", "Time [s]", "Curr [uA]", "Pot [mV]") followed by a tab.
    const QString& header() const { return header_; }
    /// Lines of the table (1 for "No data").
    std::size_t lineCount() const { return values_.empty() ? 1 : values_.size(); }
    /// Appends line `i` (< lineCount) without a line end.
    void appendLine(std::string& out, std::size_t i) const;
    /// Line `i` as text.
    QString line(std::size_t i) const;

private:
    DataTableColumns columns_;
    std::span<const double> values_;
    double period_;
    double timeUnitFactor_;
    int timeDecimals_;
    double signalUnitFactor_;
    int signalDecimals_;
    QString header_;
};

/// Told how many lines are done (0..total); returns false to cancel.
using LineProgress = std::function<bool(std::size_t done, std::size_t total)>;

/// Appends `count` lines, each produced by `appendLine(out, i)` for i from 0, each followed by
/// `lineEnd` except the last when `endAfterLast` is false. `progress` is asked every `step`
/// lines; false when it cancelled (`out` then holds a part).
bool appendTableText(std::string& out, std::size_t count,
                     const std::function<void(std::string&, std::size_t)>& appendLine, std::string_view lineEnd,
                     bool endAfterLast, const LineProgress& progress = {}, std::size_t step = 65536);

}  // namespace quendra
