#include "file_reading.h"

#include "io_error.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace quendra {

std::string readFileLimited(const QString& path, std::int64_t maxBytes) {
    const QByteArray name = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a named pipe waits for its writer, possibly for ever.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw IoError::fromErrno(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw IoError::fromErrno(errno);
    if (S_ISDIR(st.st_mode)) throw IoError::fromErrno(EISDIR);
    if (!S_ISREG(st.st_mode)) throw IoError(ENODEV, "Not a file: a device, a pipe or a socket");
    if (st.st_size > maxBytes) throw IoError(EFBIG, "File too large");

    std::string data;
    try {
        // One byte more than the size shows a file that grew since it was measured.
        data.resize(static_cast<std::size_t>(std::min<std::int64_t>(st.st_size, maxBytes) + 1));
        std::size_t used = 0;
        for (;;) {
            if (used == data.size()) {
                if (static_cast<std::int64_t>(used) > maxBytes) throw IoError(EFBIG, "File too large");
                data.resize(static_cast<std::size_t>(
                    std::min<std::int64_t>(static_cast<std::int64_t>(used) * 2 + 4096, maxBytes + 1)));
            }
            const ssize_t got = ::read(fd, data.data() + used, data.size() - used);
            if (got < 0) {
                if (errno == EINTR) continue;
                throw IoError::fromErrno(errno);
            }
            if (got == 0) break;
            used += static_cast<std::size_t>(got);
        }
        if (static_cast<std::int64_t>(used) > maxBytes) throw IoError(EFBIG, "File too large");
        data.resize(used);
    } catch (const std::bad_alloc&) {
        throw IoError(ENOMEM, "Not enough memory");
    }
    return data;
}

}  // namespace quendra
