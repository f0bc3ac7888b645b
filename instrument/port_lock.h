#pragma once

#include <QString>

namespace quendra {

/// The system-wide folder where programs note which port they hold: /run/lock, or this user's
/// runtime folder when /run/lock cannot be written.
QString defaultPortLockFolder();

/// An advisory lock (flock) on one file in a lock folder, held by at most one open descriptor on
/// the whole machine. The kernel drops it when the holder closes it or dies, so a crashed program
/// never leaves the port taken. The file itself stays behind: removing it would let a late comer
/// lock a fresh file while another still holds the old one.
class PortLock {
public:
    /// `fileName` is a plain name inside `folder`.
    PortLock(QString folder, QString fileName);
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    /// Result of take().
    enum class Outcome { Taken, HeldElsewhere, Failed };
    /// Takes the lock without waiting; true (Taken) also when this object holds it already.
    /// On Failed `error` says why the lock file could not be used.
    Outcome take(QString& error);
    /// Lets it go; harmless when not held.
    void release();
    bool held() const { return fd_ >= 0; }
    QString path() const;

private:
    QString folder_;
    QString fileName_;
    int fd_ = -1;
};

}  // namespace quendra
