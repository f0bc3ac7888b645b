#pragma once

#include "analysis/analysis_method.h"
#include "analysis/sample_type.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendra {

/// What was injected in one cycle. Without a type, a row with a concentration is a standard and
/// a named row without one an unknown.
struct SampleRow {
    QString name;
    std::optional<double> concentration;  ///< of a standard, or the nominal one of a QC check
    std::optional<SampleType> type = std::nullopt;
    double dilution = 1.0;  ///< the sample was diluted this many times before injection (≥ 1)
    QString excluded = {};  ///< why the operator left this injection out of statistics and fit; empty: it counts

    /// The type, or the one the concentration implies.
    SampleType effectiveType() const;
    bool operator==(const SampleRow&) const = default;
};

/// One line of a sequence typed before the run: `replicates` consecutive cycles of one sample.
struct SequenceEntry {
    QString name;
    std::optional<double> concentration;
    std::int64_t replicates = 1;                    ///< ≥ 1
    std::optional<SampleType> type = std::nullopt;  ///< as SampleRow's
    double dilution = 1.0;                          ///< ≥ 1
    bool pauseBefore = false;  ///< the run pauses before its first cycle, for a manual sample change
    QString comment = {};

    bool operator==(const SequenceEntry&) const = default;
};

/// The samples of a measurement: the sequence, and the rows as the cycles completed or as they
/// were edited. Row k belongs to cycle k. Kept beside the data file, with the method the
/// measurement is evaluated by.
struct SampleTable {
    QString unit;  ///< concentration unit of every row, as typed
    /// How the measurement is evaluated; none in files written before the method was kept, which
    /// are evaluated by the defaults of the settings.
    std::optional<AnalysisMethod> method;
    std::vector<SequenceEntry> sequence;
    std::vector<SampleRow> rows;
    /// The edit history, oldest first: one line per change as editRecordLine writes it, kept
    /// exactly as read (a line that cannot be read as a record included). Only ever added to.
    QStringList history;

    /// No unit, no sequence, no history, and no row with a name or a concentration.
    bool empty() const;
    bool operator==(const SampleTable&) const = default;
};

/// The sample the sequence puts in cycle k (0-based); an empty row beyond its end.
SampleRow sequenceSample(const std::vector<SequenceEntry>& sequence, std::int64_t k);

/// The sample of cycle k: the row when one is kept, otherwise the sequence's.
SampleRow sampleForCycle(const SampleTable& table, std::int64_t k);

/// Keeps a row for every cycle below `cycles`, filling new rows from the sequence; rows kept
/// already are left as they are.
void fillRowsFromSequence(SampleTable& table, std::int64_t cycles);

/// A typed concentration: "." or "," as the decimal separator, an optional exponent. Empty text
/// gives no value; `readable` is false for a text that is not a finite number.
struct ConcentrationText {
    std::optional<double> value;
    bool readable = true;
};
ConcentrationText readConcentration(const QString& text);

/// The text of the samples file kept beside a data file: UTF-8, CR LF line ends, sections
/// [Samples] ("Unit="), [Method] ("key=value" lines, the keys of methodEntries), [Sequence] and
/// [Rows] with one tab-separated line per entry (name, concentration or empty, replicates, type key
/// or empty, dilution, "pause" or empty, comment; name, concentration or empty, type key or empty,
/// dilution, reason of an exclusion or empty), and last [History] with the edit history's lines when
/// there are any. Lines of older files end after the concentration or replicates and mean what they
/// meant. Readers pass over sections, keys and further fields of a
/// line that they do not know, so later additions of either kind leave older readers working.
std::string encodeSampleFile(const SampleTable& table);

/// True when `line` (without its line end) opens a section of a samples file: "[Name]", without a
/// tab or "=" in it. Every line of a section that the program writes holds one of the two (the
/// fields of a sequence line, a row or a record of the history are separated by tabs, the others
/// are "key=value"), so that a sample named "[QC] lot 5" with the comment "[checked]", or a row
/// "[blank]", never ends its section.
bool isSampleFileHeader(QStringView line);

/// What a samples file holds that cannot be used, by line (1-based).
struct SampleFileProblem {
    std::int64_t line = 0;
    QString text;
    bool inHistory = false;  ///< about the edit history, which only the measurement it belongs to needs
    /// What stands in for the value when the file is taken all the same ("1 is used"); empty where
    /// nothing does. A reader that refuses the file says `text` alone.
    QString fallback = {};

    /// `text`, and the fallback after "; " when there is one: the problem of a file that is taken.
    QString taken() const;

    bool operator==(const SampleFileProblem&) const = default;
};

/// Reads a samples file, UTF-8 or, when it is not valid UTF-8, Windows-1252 (TextDecoder). Lines it
/// does not understand are passed over; a concentration that is
/// not a finite number is left empty, a replicate count that is not a whole number from 1 to
/// kMaxReplicates counts 1, a method key that cannot be read keeps its default, an unknown type
/// key is no type, a dilution that is not a number of at least 1 counts 1; each of these is added
/// to `problems` when given. A [Method] section is read over the built-in defaults
/// (AnalysisMethod{}), so it means the same on every computer. Every non-empty line of [History]
/// is kept as it is; one that is not a record of the history is also a problem. Never fails.
SampleTable parseSampleFile(std::string_view bytes, std::vector<SampleFileProblem>* problems = nullptr);

/// The problems of the samples file `path` as a message: one line per problem, "file:line: text"
/// with what stands in for each value (taken()), or without it for a file that is `refused`.
QString sampleFileProblemText(const QString& path, const std::vector<SampleFileProblem>& problems,
                              bool refused = false);

/// Largest replicate count of one sequence entry.
inline constexpr std::int64_t kMaxReplicates = 1000;
/// Most rows kept, and most sequence entries; more in a file are passed over.
inline constexpr std::int64_t kMaxSampleRows = 1000000;
/// Largest samples file read: the most rows with names of some fifty characters. A larger file
/// is refused with "File too large" before it is read.
inline constexpr std::int64_t kMaxSampleFileBytes = std::int64_t{64} << 20;

/// The samples kept beside the data file `dataFileName`: an empty table when there is no such
/// file; IoError naming the samples file when there is one that cannot be read (a device or a
/// pipe in its place, too large, no permission). What it holds that cannot be used goes to
/// `problems`, as parseSampleFile says.
SampleTable readSamplesBeside(const QString& dataFileName, std::vector<SampleFileProblem>* problems = nullptr);

/// The name of the samples file that belongs to a data file: the data file's name with
/// ".samples" appended.
QString sampleFileName(const QString& dataFileName);

}  // namespace quendra
