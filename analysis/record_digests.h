#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quendra {

/// The SHA-256 digests (64 hexadecimal digits) of what a measurement's results are computed
/// from, by section: "Setup" and "Data" of the data file, and every section of the samples file
/// ("Samples", "Method", "Sequence", "Rows", "History", ...) but [Digests] itself.
using RecordDigests = QMap<QString, QString>;

/// Names of the data file's digests.
inline const QString kSetupDigest = QStringLiteral("Setup");
inline const QString kDataDigest = QStringLiteral("Data");

/// Digest of the [Data] values as the data file keeps them (in the unit of its signal axis, a
/// missing point NaN), each value taken as its IEEE 754 double, so that the digest follows the
/// numbers, not the line ends or leading blanks of the text.
QString dataPointsDigest(std::span<const double> fileValues);

/// dataPointsDigest of points still in memory (V): each one written and read as the data file
/// writes it, with `decimals` digits in units of `unitFactor` V. Equals dataPointsDigest of the
/// same points read back from the written file.
QString dataPointsDigestOfVolts(std::span<const double> volts, double unitFactor, int decimals);

/// Digest of what [Setup] gives the points: the period and the cycle time (s), which place each
/// point in its cycle, and the volts per unit of the signal axis.
QString setupDigest(double period, double cycleTime, double unitFactor);

/// The data file's digests (setupDigest and dataPointsDigest) of a measurement read from its file:
/// `fileValues` as the file keeps them, `period` and `cycleTime` in s, `unitFactor` V per unit.
RecordDigests readDataFileDigests(std::span<const double> fileValues, double period, double cycleTime,
                                  double unitFactor);
/// The same of a measurement in memory (`volts`), as the data file written from it will give them.
RecordDigests writtenDataFileDigests(std::span<const double> volts, double period, double cycleTime, double unitFactor,
                                     int decimals);

/// Digests of the sections of a samples file's bytes: the lines after each "[Name]" header up to
/// the next header, empty lines and line ends left out. [Digests] is not digested.
RecordDigests sampleFileSectionDigests(std::string_view bytes);

/// The samples file `bytes` with a [Digests] section appended: "Name=digest" for each of its
/// sections (as sampleFileSectionDigests finds them) and each of `dataFile`. Readers that do not
/// know the section pass over it.
std::string sealSampleFile(std::string bytes, const RecordDigests& dataFile);

/// What opening a measurement found of its digests.
struct RecordCheck {
    enum class State {
        NoSamplesFile,  ///< no samples file beside the data file: nothing is kept to check against
        Unbound,        ///< the samples file keeps no digests (an older copy of the program wrote it)
        Bound,          ///< every digest matches
        Changed,        ///< a section no longer matches its digest
    };
    /// One section that does not match, as kept and as found (empty: the section is not there).
    struct Mismatch {
        QString file;  ///< file name, without its folder
        QString section;
        QString kept;
        QString found;
    };
    State state = State::NoSamplesFile;
    QString samplesFile;  ///< its name, without its folder
    std::vector<Mismatch> mismatches;

    /// What the operator is told, one line per mismatch ("run.qnd.samples [Rows] was changed
    /// outside the program: it does not match the digest kept with the measurement"), or the one
    /// line of an unbound record; none when bound or without samples file.
    QStringList lines() const;
    /// The record on the results pages: lines(), or the line saying that it is bound.
    QStringList reportLines() const;
    bool changed() const { return state == State::Changed; }
    /// The state in one word, as the results table and the JSON form give it: "bound", "unbound",
    /// "changed", or "none" without samples file.
    QString stateKey() const;
};

/// Checks the samples file `samplesBytes` of the data file `dataFile` against the digests it
/// keeps: its own sections, and `foundDataFile` (the data file's digests as it is now).
RecordCheck checkRecord(std::string_view samplesBytes, const QString& dataFile, const RecordDigests& foundDataFile);

/// checkRecord of the samples file beside `dataFile`; NoSamplesFile when there is none or it
/// cannot be read (its reader tells why).
RecordCheck checkRecordBeside(const QString& dataFile, const RecordDigests& foundDataFile);

}  // namespace quendra
