#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quendra {

/// The [Setup] texts of a measurement data file, as the main window's controls hold them
/// (edit texts as typed, valid or not; unit names empty when the list has no selection).
struct DataFileSetup {
    QString dateTime;  ///< start of the last fresh run; empty when nothing has been run
    QString period;
    QString periodUnits;
    QString damping;
    QString dampingUnits;
    QString zero;
    QString cycleTime;
    QString yMin;
    QString yMax;
    QString yUnits;
    QString xMin;
    QString xMax;
    QString xUnits;
    QString current;  ///< the current program
    bool showCurrent = false;
    int electrodes = 2;  ///< 2..4
    bool usingPump = true;
    bool showPump = false;
    QString pump;  ///< the pump program
    bool usingValves = true;
    bool showValves = false;
};

/// Everything a data file is written from. `values` is only viewed: it must outlive the call.
struct DataFileContents {
    DataFileSetup setup;
    QStringList valveLines;           ///< the valve program, one entry per line, empty lines included
    QStringList infoLines;            ///< the info text, likewise
    std::span<const double> values;   ///< the stored points' signals, volts
    double unitFactor = 1.0;          ///< volts per unit of the signal axis (> 0)
    int decimals = 2;                 ///< digits after the point of every [Data] line (0..30)
};

/// The bytes of a data file: UTF-8 text, every line ended by CR LF, the sections [Setup],
/// [Valves], [Info] and [Data] in this order. A [Data] line is one point's signal in the unit of
/// the signal axis, fixed-point with exactly `decimals` digits after ".".
std::string encodeDataFile(const DataFileContents& contents);

/// Writes the data file to `path` atomically: a failure (disk full, no permission, the medium
/// gone) throws IoError and leaves a file that was there before untouched.
void writeDataFile(const QString& path, const DataFileContents& contents);

/// The [Setup] keys a line is matched against, in the order they are applied.
enum class SetupKey {
    DateTime,
    Period,
    PeriodUnits,
    Damping,
    DampingUnits,
    CycleTime,
    Zero,
    YMin,
    YMax,
    YUnits,
    XMin,
    XMax,
    XUnits,
    Current,
    ShowCurrent,
    Electrodes,
    UsingPump,
    ShowPump,
    Pump,
    UsingValves,
    ShowValves,
};

/// One key found on one line of [Setup]: `value` is everything after the line's first "=";
/// `ticked` is the state that a boolean key ("Show current=true", "...=false") names.
struct SetupLine {
    SetupKey key;
    QString value;
    bool ticked = false;
};

/// What a data file holds, as read. Nothing in a file is an error: missing sections give empty
/// lists, lines that match no key are passed over, unreadable [Data] lines give 0.
struct LoadedDataFile {
    /// The keys found, in file order: a line that starts with a key gives that key alone, any
    /// other line one entry per key it contains. Applying
    /// them in order leaves each control with the last value the file gives it.
    std::vector<SetupLine> setup;
    QStringList valveLines;
    QStringList infoLines;
    /// One value per [Data] line, in the unit of the file's signal axis ("Y units").
    std::vector<double> values;
    /// [Data] lines that were neither empty nor a finite number; each one loaded as 0.
    std::int64_t unreadableLines = 0;
    /// The text was UTF-8 (false: read as Windows-1252).
    bool utf8 = true;
};

/// Largest data file read, in bytes; a larger file is refused with "File too large".
constexpr std::int64_t kMaxDataFileBytes = std::int64_t{1} << 30;
/// Most points read from one file (about 43 days at the fastest period); more is refused with
/// "File too large" rather than loading a measurement cut short without a word.
constexpr std::int64_t kMaxDataFilePoints = std::int64_t{1} << 26;

/// Reads the bytes of a data file. Sections end only at a line that is one of the four section
/// headers exactly, so a text line holding "[" is kept. Lines end with CR LF or LF; a file that
/// ends without a line end still has its last line. Throws IoError("File too large") beyond
/// `maxPoints` points.
LoadedDataFile parseDataFile(std::string_view bytes, std::int64_t maxPoints = kMaxDataFilePoints);

/// Reads the data file at `path`; IoError when it cannot be opened or read, or is too large.
LoadedDataFile readDataFile(const QString& path);

}  // namespace quendra
