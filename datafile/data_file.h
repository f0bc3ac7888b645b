#pragma once

#include "measurement/measurement_record.h"
#include "measurement/measurement_setup.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quendra {

struct SetupField;

/// Everything a data file is written from. `values` is only viewed: it must outlive the call.
struct DataFileContents {
    QString startText;  ///< "Date time": the start of the last fresh run; empty when nothing has been run
    /// "Start": the same moment as ISO 8601 with its offset ("2027-01-05T08:27:00+05:30"), which
    /// every locale and zone reads alike; the line after "Date time", not written when empty.
    QString startMoment;
    /// The parameters as typed (the fields dataFileFields() names are written), with the valve
    /// program and the info text, one entry per line, empty lines included.
    MeasurementSetup setup;
    std::span<const double> values;  ///< the stored points' signals, volts; NaN: a missing point
    double unitFactor = 1.0;         ///< volts per unit of the signal axis (> 0)
    int decimals = 2;                ///< digits after the point of every [Data] line (0..30)
    /// "Readings per point": the converter readings behind the points ("3 5 7": fewest, median,
    /// most), the last [Setup] line; not written when empty, as files of before it lack it.
    QString readingsPerPoint;
};

/// The bytes of a data file: UTF-8 text, every line ended by CR LF, the sections [Setup],
/// [Valves], [Info] and [Data] in this order. A [Data] line is one point's signal in the unit of
/// the signal axis, fixed-point with exactly `decimals` digits after "."; a missing point's line is
/// "NaN". A valve or info line
/// that would read as a section header ("[Data]", also with blanks after it) gets one blank more,
/// which the reader takes off again; every other line is written as it is.
std::string encodeDataFile(const DataFileContents& contents);

/// Writes the data file to `path` atomically: a failure (disk full, no permission, the medium
/// gone) throws IoError and leaves a file that was there before untouched.
void writeDataFile(const QString& path, const DataFileContents& contents);

/// One key found on one line of [Setup]: `field` is the setup field the key names (nullptr:
/// "Date time", the start of the measurement), `value` everything after the line's first "=",
/// `ticked` the state that a flag's key ("Show current=true", "...=false") names.
struct SetupLine {
    const SetupField* field = nullptr;
    QString value;
    bool ticked = false;
};

/// What a data file holds, as read. Within a data file nothing is an error: missing sections give
/// empty lists, lines that match no key are passed over, unreadable [Data] lines give 0.
struct LoadedDataFile {
    /// At least one of the four section headers was found; without any the bytes are not a data file.
    bool hasSection = false;
    /// The keys found, in file order: a line that starts with a key gives that key alone, any
    /// other line one entry per key it contains (in the order of the file's lines). Applying
    /// them in order leaves each control with the last value the file gives it.
    std::vector<SetupLine> setup;
    /// "Readings per point" as the file gives it; empty when it has none.
    QString readingsPerPoint;
    /// "Start" as the file gives it; empty in a file of before the moment was kept.
    QString startMoment;
    QStringList valveLines;
    QStringList infoLines;
    /// One value per [Data] line, in the unit of the file's signal axis ("Y units"); a line "NaN"
    /// gives a missing point (kMissingValue).
    std::vector<double> values;
    /// [Data] lines that were neither empty nor a finite number; each one loaded as 0.
    std::int64_t unreadableLines = 0;
    /// Line number in the file (from 1) of the first of them; 0 when there is none.
    std::int64_t firstUnreadableLine = 0;
    /// Index of each point loaded as 0 from an unreadable line, in order (at most
    /// kMaxListedUnreadablePoints of them are listed).
    std::vector<std::int64_t> unreadablePoints;
    /// The text was UTF-8 (false: read as Windows-1252).
    bool utf8 = true;
    /// The file ends inside a line: every line the writer writes ends with its line end, so the
    /// file was cut short (a full disk, a copy broken off). That last line is left out wherever it
    /// stands, so that a value cut to fewer digits ("Period=10" of "Period=100") is never taken.
    bool cut = false;
};

/// Most points read from one file: as many as a measurement can hold, so that every file the
/// program saves opens again. More is refused with "File too large" rather than loading a
/// measurement cut short without a word.
constexpr std::int64_t kMaxDataFilePoints = kMaxMeasurementPoints;
/// Room of the longest [Data] line the writer gives a measured signal: sign, 16 digits, point,
/// CR LF (every value below 10^16 in the written unit and decimals).
constexpr std::int64_t kMaxDataLineBytes = 24 + 2;
/// Room for the [Setup], [Valves] and [Info] texts of one file.
constexpr std::int64_t kMaxDataFileTextBytes = std::int64_t{64} << 20;
/// Largest data file read, in bytes (about 3.5 GB): the texts and the most points at the longest
/// line; beyond it "File too large", found before a byte is read.
constexpr std::int64_t kMaxDataFileBytes = kMaxDataFileTextBytes + kMaxDataFilePoints * kMaxDataLineBytes;

/// Reads the bytes of a data file. Sections end only at a line that is one of the four section
/// headers exactly, so a text line holding "[" is kept. Lines end with CR LF or LF; a last line
/// without its line end marks the file as cut and is not read. Throws IoError("File too large")
/// beyond `maxPoints` points. A pure function of the bytes: nothing else is read or changed.
LoadedDataFile parseDataFile(std::string_view bytes, std::int64_t maxPoints = kMaxDataFilePoints);

/// Reads the data file at `path` (readFileLimited: a regular file of at most `maxBytes`): IoError
/// when it cannot be opened or read, is too large, or is no data file at all (none of the four
/// section headers; the message names the file). A cut file is read; `cut` tells it.
LoadedDataFile readDataFile(const QString& path, std::int64_t maxBytes = kMaxDataFileBytes);

/// Most unreadable points listed by index in LoadedDataFile::unreadablePoints.
inline constexpr std::size_t kMaxListedUnreadablePoints = 100000;

/// What the operator is told when [Data] lines could not be read:
/// "3 lines of [Data] could not be read and were loaded as 0; the first is line 57".
QString unreadableLinesMessage(std::int64_t count, std::int64_t firstLine);

/// What the operator is told of a cut file, naming it.
QString cutFileMessage(const QString& path);

}  // namespace quendra
