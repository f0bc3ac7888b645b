#pragma once

// The system calls of the program's file writes, shared by the writer of one file and the writer
// of several files as one record. Every call that changes something on the disk (or makes it
// permanent) is counted, so that a test can make any one of them fail or end the process there.

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace quendra::write_steps {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    /// Closes the file now; a failure to close (data that never reached the disk) throws IoError.
    void close();

private:
    int fd_;
};

/// Counts one write-side call and makes it fail or end the process when a test planned that.
void writeCall();

std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

/// Follows symbolic links to the file that a write really replaces (absolute). A link that another
/// user put in a shared folder (sticky and writable by all) is not followed unless its owner also
/// owns the folder, as the system itself refuses when it resolves names: IoError(EACCES).
std::string followLinks(std::string path);

/// What a file about to be replaced is: none when it does not exist. A folder (EISDIR) or a file
/// without write permission, or one the user may not write (EACCES), is refused.
std::optional<struct stat> replaceable(const std::string& target);

/// Creates a temporary file from `pattern` (ending in "XXXXXX", which is filled in).
int makeTemporary(std::string& pattern);
/// Gives a temporary file the owner and permissions of the file it replaces, or the usual mode
/// of new files.
void copyPermissions(int fd, const std::optional<struct stat>& old);
/// Writes all of `bytes`.
void writeAll(int fd, std::string_view bytes);
void syncFile(int fd);
void renameFile(const std::string& from, const std::string& to);
/// Removes a file; one that is not there already is no failure.
void removeFile(const std::string& path);
/// Syncs a folder, so that names made, renamed or removed in it survive a power cut.
void syncFolder(const std::string& folder);

/// Start of the name of the temporaries that a record of several files keeps until it is
/// complete; only the record's writer removes them.
inline constexpr std::string_view kRecordTemporaryPrefix = ".quendra-rec-";

/// The process id in a temporary's name after `prefix` ("<prefix><pid>-..."), or -1 when the name
/// is none of that form.
long writerOf(std::string_view name, std::string_view prefix);
/// True when the process `pid` is no longer running.
bool processIsGone(long pid);

}  // namespace quendra::write_steps
