#pragma once

#include <QString>

#include <cstdint>
#include <limits>
#include <string>

namespace quendra {

/// Reads the whole regular file at `path`, at most `maxBytes` bytes, for every reader of the
/// program's files (data files, settings, samples). Opening never waits for the writer of a
/// named pipe, and only a regular file is read: a device, a pipe or a socket is refused before a
/// byte of it is read, since none of them ends by itself. A file larger than `maxBytes` is
/// refused before it is read, and one that grows beyond it while it is read likewise.
///
/// Throws IoError: the system's reason when the file cannot be opened or read ("File not found",
/// "File access denied"), "Invalid filename" for a folder, "Not a file: a device, a pipe or a
/// socket" for those, "File too large", or "Not enough memory".
std::string readFileLimited(const QString& path, std::int64_t maxBytes);

/// No limit but the memory: for files that only this program's tests read.
inline constexpr std::int64_t kNoFileSizeLimit = std::numeric_limits<std::int64_t>::max() / 2;

}  // namespace quendra
