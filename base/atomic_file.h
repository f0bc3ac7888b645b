#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace quendra {

/// Replaces the file at `path` with `bytes` so that a crash, a full disk or a removed medium
/// never leaves a half-written file: the bytes go to a temporary file in the same folder, which
/// is flushed to disk, given the old file's permissions and owner, and renamed over the old
/// file; then the folder itself is synced.
///
/// A symbolic link is written through: its final target is replaced (in the target's folder)
/// and the link stays as it is; a link that another user put in a shared folder (sticky and
/// writable by all, as /tmp) is refused unless that user owns the folder. A file without any write permission, or one
/// the user may not write, is not replaced (EACCES). The temporary name is short and of fixed length whatever the
/// target's name, and temporaries that earlier writes left behind in that folder (a crash, a killed process) are
/// removed.
///
/// The output's lock (OutputLock) is held meanwhile: a file that another program holds the lock of
/// is not replaced (IoError "another run is writing it (lock file ...)").
///
/// On failure IoError is thrown, the temporary file is removed and the old file is untouched
/// (only a failed sync of the folder comes after the new file is in place).
void writeFileAtomically(const QString& path, std::string_view bytes);

/// Reads a whole regular file without a size limit (readFileLimited); throws IoError when it
/// cannot be opened or read.
std::string readWholeFile(const QString& path);

/// The path a write to `path` replaces: `path` itself, or the final target when it is a
/// symbolic link (relative targets resolved against the link's folder). Absolute.
QString resolveWriteTarget(const QString& path);

/// The steps of an atomic replace, for tests that make one of them fail.
enum class AtomicWriteStep { Write, Sync, Permissions, Rename, FolderSync };

/// Makes the next atomic write of this process fail at `step` with `errorNumber`, as a full disk
/// or a failing medium would; for `Write`, after `bytesBefore` bytes have reached the temporary
/// file. For tests only; one failure per call.
void failNextAtomicWrite(AtomicWriteStep step, int errorNumber, std::size_t bytesBefore = 0);

/// What a test makes of one write-side call (creating, writing, syncing, renaming or removing
/// a file, syncing a folder) of this process.
enum class WriteCallFault {
    Fail,        ///< the call fails with the given error number (a write after half its bytes)
    EndProcess,  ///< the process ends on the spot, as a crash or a kill there would end it
};

/// Makes write-side call `call` (0-based, counted from now on) fail or end the process; for
/// tests only. Ending it leaves exit status kWriteFaultExitStatus.
void planWriteCallFault(int call, WriteCallFault fault, int errorNumber = 5);
/// Starts counting write-side calls afresh, without a fault planned.
void countWriteCalls();
/// Write-side calls since the last countWriteCalls() or planWriteCallFault().
int writeCallsCounted();
inline constexpr int kWriteFaultExitStatus = 86;

/// Start of the name of every temporary file of an atomic write (hidden; the writer's process
/// id and a unique part follow).
inline constexpr std::string_view kAtomicTemporaryPrefix = ".quendra-tmp-";

}  // namespace quendra
