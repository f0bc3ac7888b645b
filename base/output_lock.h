#pragma once

#include <QByteArray>
#include <QString>

namespace quendra {

/// A lock on an output file for as long as this object lives, so that two programs never write
/// the same output: the second is refused while the first holds it (a measurement run from the
/// command line holds its data file's lock from its start to the end of its save, and every save
/// of a measurement takes it, as does every atomic write). The lock is the file "<output>.lock"
/// beside the file the output names (its final target, when it is a symbolic link; a hidden name of
/// fixed length when the name is too long for the suffix), removed when the lock ends; one left by
/// a program that was killed is taken over. Within one process the lock may be taken again while
/// it is held: the holder's own save goes through.
class OutputLock {
public:
    OutputLock() = default;
    ~OutputLock();
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

    /// Takes the lock of `output`; false with the reason in `error` when another program holds it
    /// or the lock file cannot be made.
    bool take(const QString& output, QString& error);
    bool held() const { return fd_ >= 0 || nested_; }
    /// Why the last take() failed: EBUSY when another program holds the lock, else the system's
    /// reason the lock file could not be made (a read-only folder).
    int errorNumber() const { return errorNumber_; }

private:
    int fd_ = -1;
    bool nested_ = false;
    int errorNumber_ = 0;
    QByteArray path_;
};

}  // namespace quendra
