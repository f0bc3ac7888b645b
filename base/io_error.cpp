#include "io_error.h"

#include <cerrno>

namespace quendra {

std::string ioErrorMessage(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR: return "File not found";
    case EINVAL:
    case ENAMETOOLONG:
    case EISDIR: return "Invalid filename";
    case EMFILE:
    case ENFILE: return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return "File access denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "Disk full";
    case 0: return "Read beyond end of file";
    default: return "I/O error " + std::to_string(errorNumber);
    }
}

QString fileErrorText(const QString& path, const IoError& error) {
    const QString text = error.text();
    if (path.isEmpty() || text.contains(path)) return text;
    return path + QStringLiteral(": ") + text;
}

IoError IoError::fromErrno(int errorNumber) { return IoError(errorNumber, ioErrorMessage(errorNumber)); }

}  // namespace quendra
