#pragma once

#include "base/record_write.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendra {

struct DataFileContents;

/// The companion of a data file: the file beside it with ".samples" appended to its name, which
/// holds the measurement's sequence, rows, method and edit history.
QString companionFileName(const QString& dataPath);

/// Saves a measurement as one record: the data file `dataPath` with `dataBytes` and its companion
/// with `companion` (none: the measurement has none, and a companion left beside an earlier file
/// of that name is removed), so that after a failure or a crash at any moment the two on the disk
/// are the old pair or the new pair, never one of each (writeRecordFiles). The companion is
/// written tied to the data file: it carries the data file's identity (the start of its run and the
/// number of its points), which readCompanion checks.
/// `existing` Keep refuses to replace a data file that is there already, however it came there.
/// Throws IoError naming the file that failed; the old files are then as they were.
void saveMeasurementFiles(const QString& dataPath, std::string_view dataBytes,
                          std::optional<std::string_view> companion,
                          ExistingFirstFile existing = ExistingFirstFile::Replace);

/// The same, encoding `contents` (encodeDataFile); returns the bytes the data file holds now.
std::string saveMeasurement(const QString& dataPath, const DataFileContents& contents,
                            std::optional<std::string_view> companion,
                            ExistingFirstFile existing = ExistingFirstFile::Replace);

/// Replaces the companion of the data file `dataPath` alone (a new method saved into a measurement),
/// tied to the data file as it is on the disk now. Throws IoError naming the file.
void saveCompanion(const QString& dataPath, std::string_view companion);

/// Whether a companion belongs to the data file beside it.
enum class CompanionTie {
    None,      ///< there is no companion
    Belongs,   ///< it was saved with this very data file
    Unmarked,  ///< it carries no identity (written before companions carried one, or by hand)
    /// it was saved with another data file: another run, or another save of this run with other
    /// points (a data file changed by hand is still the same measurement)
    Foreign,
};

struct CompanionFile {
    std::string bytes;  ///< as read, the identity included (readers of the samples pass over it)
    CompanionTie tie = CompanionTie::None;
};

/// Reads the companion of the data file `dataPath` (at most `maxBytes`), after completing a save
/// of the pair that a crash interrupted. No companion gives CompanionTie::None. Throws IoError
/// (naming the file) when either file cannot be read.
CompanionFile readCompanion(const QString& dataPath, std::int64_t maxBytes);

/// `companion` with the identity of the data file `dataBytes` in place of any it carried (a last
/// section "[Data file]" with the lines "Date time=" and "Points=").
std::string tiedCompanion(std::string_view companion, std::string_view dataBytes);
/// Whether `companion` carries the identity of the data file `dataBytes`.
CompanionTie companionTie(std::string_view companion, std::string_view dataBytes);

/// What the operator is told of a companion that belongs to another data file.
QString foreignCompanionMessage(const QString& dataPath);

}  // namespace quendra
