#pragma once

#include <QString>

#include <optional>
#include <span>
#include <string_view>

namespace quendra {

/// One file of a record written as one: `bytes` replace it, or none removes it.
struct RecordFile {
    QString path;
    std::optional<std::string_view> bytes;
};

/// Whether a record write may replace the first file of the record when it is there already.
enum class ExistingFirstFile {
    Replace,
    Keep,  ///< refused ("exists already; not replaced") when it is there
};

/// Writes several files as one record (a data file and the companion beside it): after a failure,
/// a crash or a power cut at any moment, every file holds what it held before, or every file holds
/// its new bytes, never some the one and some the other, as soon as the record is opened again
/// (completeInterruptedRecord).
///
/// Each new file goes to a temporary beside its final target (symbolic links are written
/// through, as writeFileAtomically does), flushed to the disk with the old file's permissions;
/// then a commit note beside the first file names them all, and once the note is on the disk the
/// temporaries are renamed over their targets (and files to remove are removed) and the note goes.
/// A crash before the note leaves the old files; after it, the next open (or write) completes the
/// renames. The lock of the first file (OutputLock) is held meanwhile: a record another program
/// is writing is refused.
///
/// Before anything is written every target is checked: a folder or a file without write permission
/// is refused, so that the old files stay exactly as they were. Throws IoError whose text names
/// the file that failed ("<path>: File access denied").
void writeRecordFiles(std::span<const RecordFile> files, ExistingFirstFile existing = ExistingFirstFile::Replace);

/// Completes a record whose first file is `firstPath` when a crash interrupted its write after it
/// was committed; nothing when there is none. Called by every reader before it reads the record's
/// files. Throws IoError (naming the file) when it cannot be completed now (a read-only folder, a
/// writer that holds the record's lock meanwhile).
void completeInterruptedRecord(const QString& firstPath);

/// The name of the commit note of a record whose first file is the target `firstTarget` (a hidden
/// name beside it, of fixed length).
QString recordCommitNote(const QString& firstTarget);

}  // namespace quendra
